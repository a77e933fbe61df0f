#pragma once
#include <array>
#include <cstdint>
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Save C64 Colours": the 1000 colour-RAM bytes ($D800 values) of the screen
// "Save C64 VQ Frame" writes, row by row: each cell's choice when cells choose
// their colours, else the one value every cell has (8 multicolour, 1 hires).
Status SaveC64Colours(Application& app, const std::filesystem::path& file);

// The shared colours of that screen: three bytes, the values (0..15) of
// $D021, $D022 and $D023 in that order.
std::array<std::uint8_t, 3> SharedRegistersOf(const C64Screen& shown);
// "Save C64 Registers": those three bytes to `file`.
Status SaveC64Registers(Application& app, const std::filesystem::path& file);

}  // namespace vz
