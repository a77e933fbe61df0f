#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Save C64 Program": a runnable viewer of the current screen and character set.
Status SaveC64Program(Application& app, const std::filesystem::path& file);
// "Save C64 Animation": a player of the training frames encoded with the 8x8 codebook.
Status SaveC64Animation(Application& app, const std::filesystem::path& file, int framesPerSecond);

}  // namespace vz
