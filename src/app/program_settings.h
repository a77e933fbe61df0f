#pragma once
// The "C64 Program" settings as commands: each change is an undo step of its
// own, and one that is refused changes nothing. The saves read them from
// Application::programOptions, the window's and the command-line tool's alike.
#include <memory>

#include "app/application.h"
#include "app/program_state.h"
#include "workspace/status.h"

namespace vz {

ProgramState ProgramStateOf(const Application& app);
void PutProgramState(Application& app, ProgramState state);

// The settings' defaults, as at start-up (File > New).
void ResetProgramSettings(Application& app);

// The names of their undo steps.
inline constexpr const char* kMusicStep = "Music";
inline constexpr const char* kNoMusicStep = "No Music";
inline constexpr const char* kVideoStandardStep = "Video Standard";
inline constexpr const char* kPlaybackStep = "Playback";
inline constexpr const char* kLayoutStep = "Layout";
inline constexpr const char* kEntryPointsStep = "Entry Points";

// `music` (see ChooseMusic) or none.
void SetProgramMusic(Application& app, std::shared_ptr<const ChosenMusic> music);
void SetVideoStandards(Application& app, c64::VideoStandards standards);
void SetPlayback(Application& app, c64::Playback playback);
void SetEntryPoints(Application& app, bool on);
// Refused, naming the address, where the programs cannot be laid out so
// (as a program save would refuse it).
Status SetProgramLayout(Application& app, const c64::ProgramLayout& layout);

}  // namespace vz
