#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// The C64 programs show the 8x8 encode as characters: in the other block
// modes the 8x8 codebook is not what was trained. Failure says why and what
// to switch; the window disables the program saves while it fails.
Status C64ProgramBlockModeCheck(const Settings& s);
// Everything a program save needs from the settings (block mode, and a
// conversion a character screen can show); checked before a file is chosen.
Status C64ProgramSettingsCheck(const Settings& s);

// "Save C64 Program": a runnable viewer of the current screen and character set.
Status SaveC64Program(Application& app, const std::filesystem::path& file);
// "Save C64 Animation": a player of the training frames encoded with the 8x8 codebook.
Status SaveC64Animation(Application& app, const std::filesystem::path& file, int framesPerSecond);

}  // namespace vz
