#pragma once
// The two clustering passes of "Process": "Direct Cluster Centroid" (online:
// each block pulls its nearest codeword halfway towards itself at once) and
// "Cluster Hoard and Merge" (batch: each codeword becomes the integer mean of
// its first 1023 nearest blocks and its old self).
#include "training/training_blocks.h"
#include "workspace/workspace.h"

namespace vz {

inline constexpr int kHoardCapacity = 1023;  // members kept per codeword and pass

// Codeword i of `kind` moves halfway towards `block`: (c + b) >> 1 per sample.
void CentroidUpdate(Workspace& ws, BlockKind kind, int i, const Sample* block);
// Same, towards the WorkBlock of `kind`.
void CentroidUpdate(Workspace& ws, BlockKind kind, int i);

// One online pass: cells in scan order (outer), training frames (inner); every
// search sees the updates made before it.
void DirectCentroidPass(Workspace& ws, BlockKind kind, const TrainingBlocks& blocks);
void DirectCentroidPass(Workspace& ws, BlockKind kind);

// One hoard pass: every block of the training frames (frame, cell row, cell
// column order) joins its nearest codeword while that one has fewer than 1023
// members; then each codeword with n members becomes (sum of members + itself)
// div (n + 1). Running sums stand in for stored members.
void HoardPass(Workspace& ws, BlockKind kind, const TrainingBlocks& blocks);
void HoardPass(Workspace& ws, BlockKind kind);

}  // namespace vz
