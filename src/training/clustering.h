#pragma once
// The two clustering passes of "Process": "Direct Cluster Centroid" (online:
// each block pulls its nearest codeword halfway towards itself at once) and
// "Cluster Hoard and Merge" (batch: each codeword becomes the integer mean of
// its first 1023 nearest blocks and its old self).
#include <array>
#include <memory>
#include <vector>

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
//
// `choices`, when given, carries each training block's nearest codeword from
// one pass to the next (sized blocks.count(), or anything else before the
// first pass): the last pass's choice starts each search. It speeds the
// searches up and never changes what they find.
void DirectCentroidPass(Workspace& ws, BlockKind kind, const TrainingBlocks& blocks,
                        std::vector<int>* choices = nullptr);
void DirectCentroidPass(Workspace& ws, BlockKind kind);

// The members of one hoard pass: per codeword, how many blocks joined and which
// ones (indices into the training blocks), at most 1023 in order of arrival.
// Only the first counts[i] entries of codeword i's members are ever read, so
// the 1 MB of member slots is left unset rather than zeroed on every pass.
struct Hoard {
    std::array<int, kCodewordCount> counts{};
    std::unique_ptr<int[]> members = std::make_unique_for_overwrite<int[]>(std::size_t(kCodewordCount) * kHoardCapacity);
};

// Block `block` joins codeword i unless i already has 1023 members.
void HoardAdd(Hoard& hoard, int i, int block);
// Each codeword with n members becomes (sum of members + itself) div (n + 1), sample by sample.
void HoardMerge(Workspace& ws, BlockKind kind, const Hoard& hoard, const TrainingBlocks& blocks);

// One hoard pass: every block of the training frames (frame, cell row, cell
// column order) joins its nearest codeword while that one has fewer than 1023
// members; then HoardMerge. Member indices and per-codeword sums stand in for
// copies of the member blocks.
// `choices` as for DirectCentroidPass.
void HoardPass(Workspace& ws, BlockKind kind, const TrainingBlocks& blocks, std::vector<int>* choices = nullptr);
void HoardPass(Workspace& ws, BlockKind kind);

}  // namespace vz
