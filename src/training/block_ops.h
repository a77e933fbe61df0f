#pragma once
// Block primitives on the WorkBlock of one block size.
#include "workspace/workspace.h"

namespace vz {

// Copies the block at cell (cx, cy) of training frame k into `out` (WorkBlock order).
void extractBlockInto(const Workspace& ws, BlockKind kind, int cx, int cy, int k, Sample* out);
// Copies the n-th grid cell of training frame k of every cell into `out`, back to back.
void extractAllCells(const Workspace& ws, BlockKind kind, int k, Sample* out);

// Sets every sample of the codebook of `kind` to 0, all 256 codewords.
void ClearCodebook(Workspace& ws, BlockKind kind);

void ExtractBlock(Workspace& ws, BlockKind kind, int cx, int cy, int k);
int BlockDistance(const Workspace& ws, BlockKind kind, int i);
int FindNearestCodeword(const Workspace& ws, BlockKind kind);
bool HasExactMatch(const Workspace& ws, BlockKind kind);
void StoreCodeword(Workspace& ws, BlockKind kind, int i);

// Copies a block (WorkBlock order) into codeword i of a codebook picture.
void storeBlockInCodebook(std::vector<Sample>& codebook, BlockKind kind, int i, const Sample* block);

}  // namespace vz
