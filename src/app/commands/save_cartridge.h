#pragma once
// "Save C64 Cartridge": the player of the training frames on an EasyFlash
// cartridge image (.crt, up to 1 MiB): the whole clip with its colours and
// music, started from the cartridge, at the rate on PAL and NTSC; a key
// restarts into BASIC with the cartridge off.
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

Status SaveC64Cartridge(Application& app, const std::filesystem::path& file, int framesPerSecond);

// Its refusals (Status::refused) without writing a file: the program
// settings, the rate, frames that do not fit in the cartridge or cannot be
// built at the rate.
Status CartridgeRefusal(Application& app, int framesPerSecond);

}  // namespace vz
