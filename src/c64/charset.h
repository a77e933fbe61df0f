#pragma once
#include <array>
#include <cstdint>

#include "workspace/workspace.h"

namespace vz {

// Two-bit multicolour code of a C64 grey level: 149 -> 00, 68 -> 01, 108 -> 10, 0 -> 11.
int MulticolourCode(int level);
// The same for the greys of bit pairs 00, 01, 10, 11 (the classic ones above).
int MulticolourCode(int level, const std::array<int, 4>& greys);

// Fills CharsetBytes from C64Codebook8x8 in MulticolourGreys; all zero in hires mode.
void PackCharset(Workspace& ws);

}  // namespace vz
