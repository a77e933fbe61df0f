#pragma once
// Character set of a two-colour hires picture: one bit per pixel.
#include <array>
#include <cstdint>
#include <vector>

#include "workspace/workspace.h"

namespace vz::c64 {

// Row r of character i is byte 8i + r; pixel x (0 = left) is bit 7 - x, set for
// white. The samples are those of C64Codebook8x8 after a two-colour conversion
// (0 or 255); anything from 128 up counts as white.
std::array<std::uint8_t, 2048> PackHiresCharset(const Sample* c64Codebook8x8);

}  // namespace vz::c64
