#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Save C64 Program": a runnable viewer of the current screen and character set.
Status SaveC64Program(Application& app, const std::filesystem::path& file);
// "Save C64 Animation": a player of the training frames encoded with the 8x8 codebook.
Status SaveC64Animation(Application& app, const std::filesystem::path& file, int framesPerSecond);

// The refusals of the two saves (Status::refused), without writing a file:
// hires with four grey levels; for the animation also the frame rate and
// frames that do not fit in the C64's memory, which takes building the player.
Status ProgramRefusal(const Application& app);
Status AnimationRefusal(Application& app, int framesPerSecond);

}  // namespace vz
