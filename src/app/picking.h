#pragma once
#include "app/application.h"

namespace vz {

// A left click at client position (x, y): selects a codeword in a codebook
// view, or takes the block under the pointer from the SourceFrame into the
// codebook. Positions outside every picking area do nothing.
void PickAtPointer(Application& app, int x, int y);
// True when (x, y) lies over a frame view, where a click takes a block.
bool TakesBlockAt(int x, int y);

}  // namespace vz
