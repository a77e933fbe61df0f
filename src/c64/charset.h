#pragma once
#include <array>
#include <cstdint>

#include "workspace/workspace.h"

namespace vz {

// Two-bit multicolour code of a C64 grey level: 149 -> 00, 68 -> 01, 108 -> 10, 0 -> 11.
int MulticolourCode(int level);

// Fills CharsetBytes from C64Codebook8x8; all zero in hires mode.
void PackCharset(Workspace& ws);

}  // namespace vz
