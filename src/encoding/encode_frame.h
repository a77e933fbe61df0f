#pragma once
#include "workspace/workspace.h"

namespace vz {

// Paints codeword i into DestImage at cell (cx, cy).
void PaintCodeword(Workspace& ws, BlockKind kind, int cx, int cy, int i);

// Encodes the SourceFrame with the codebook of `kind`: DestImage always, and
// ScreenCodes for 8x8. Pixels that the grid of 16x16 / 24x21 does not cover are zeroed.
void EncodeFrame(Workspace& ws, BlockKind kind);

}  // namespace vz
