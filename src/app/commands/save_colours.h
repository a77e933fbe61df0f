#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Save C64 Colours": the 1000 colour-RAM bytes ($D800 values) of the screen
// "Save C64 VQ Frame" writes, row by row: each cell's choice when cells choose
// their colours, else the one value every cell has (8 multicolour, 1 hires).
Status SaveC64Colours(Application& app, const std::filesystem::path& file);

}  // namespace vz
