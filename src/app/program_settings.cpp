/*
 * Each setter passes its change to record, which compares the programs' state before and after and
 * pushes an undo step only if they differ. PutProgramState and ResetProgramSettings write the
 * state directly and leave no step.
 */
#include "app/program_settings.h"

#include <functional>
#include <utility>

#include "app/commands/save_prg.h"

namespace vz {

namespace {

// Runs `change`; when the programs' settings differ after it, records the
// state before as a step called `name`.
void record(Application& app, const char* name, const std::function<void()>& change) {
    // Both copies are taken before the change runs, since the step must hold the old state.
    WorkspaceSnapshot before = WorkspaceSnapshot::take(app.ws, {app.ws.settings.SourceFrame, 0});
    ProgramState was = ProgramStateOf(app);
    change();
    if (ProgramStateOf(app) == was) return;
    app.history.push(name, std::move(before), std::move(was));
}

}  // namespace

ProgramState ProgramStateOf(const Application& app) { return {app.programOptions, app.programMusic}; }

void PutProgramState(Application& app, ProgramState state) {
    app.programOptions = std::move(state.options);
    app.programMusic = std::move(state.music);
}

void ResetProgramSettings(Application& app) { PutProgramState(app, {}); }

void SetProgramMusic(Application& app, std::shared_ptr<const ChosenMusic> music) {
    record(app, music ? kMusicStep : kNoMusicStep, [&] {
        // The tune has to be made before the move below empties the pointer. Both fields change
        // within one step, so undo never parts options.tune from the file behind it.
        if (music)
            app.programOptions.tune = ProgramTuneOf(music->music);
        else
            app.programOptions.tune.reset();
        app.programMusic = std::move(music);
    });
}

void SetVideoStandards(Application& app, c64::VideoStandards standards) {
    record(app, kVideoStandardStep, [&] { app.programOptions.standards = standards; });
}

void SetPlayback(Application& app, c64::Playback playback) {
    record(app, kPlaybackStep, [&] { app.programOptions.playback = playback; });
}

void SetEntryPoints(Application& app, bool on) {
    record(app, kEntryPointsStep, [&] { app.programOptions.entryPoints = on; });
}

Status SetProgramLayout(Application& app, const c64::ProgramLayout& layout) {
    // Checked ahead of record, so a refused layout never reaches the settings or the history.
    if (Status refused = ProgramLayoutCheck(app, layout); !refused) return refused;
    record(app, kLayoutStep, [&] { app.programOptions.layout = layout; });
    return Status::success();
}

}  // namespace vz
