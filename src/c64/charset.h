#pragma once
#include <array>
#include <cstdint>

#include "workspace/c64_screen.h"

namespace vz {

// Two-bit multicolour code of a C64 grey level: 149 -> 00, 68 -> 01, 108 -> 10, 0 -> 11.
int MulticolourCode(int level);
// The same for the greys of bit pairs 00, 01, 10, 11 (the classic ones above).
int MulticolourCode(int level, const std::array<int, 4>& greys);

// The character set of a codebook converted to C64 levels (128x128), its bit
// pairs those of `greys`; all zero in hires mode.
CharsetBytes PackCharsetBytes(const Sample* c64Codebook8x8, const BitPairGreys& greys, bool hires);

}  // namespace vz
