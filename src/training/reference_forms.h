#pragma once
// Plain forms of the training steps, written straight from their definitions:
// exhaustive searches, stored hoard members, every pair distance rescanned in
// every pass. Slow; the tests hold the fast forms against them and the
// benchmarks measure the difference.
#include <vector>

#include "training/pair_reduction.h"
#include "training/random_source.h"
#include "workspace/workspace.h"

namespace vz::reference {

// Nearest codeword to the WorkBlock by BlockDistance over 0..CodebookLimit, first minimum.
int FindNearestCodeword(const Workspace& ws, BlockKind kind);

// ExtractBlock, exhaustive search and CentroidUpdate cell by cell, frames innermost.
void DirectCentroidPass(Workspace& ws, BlockKind kind);

// Members copied into a store of 1024 slots per codeword (slot 1023 never filled),
// then summed with the old codeword and divided by n + 1.
void HoardPass(Workspace& ws, BlockKind kind);

// ExtractBlock and IsDistinctBlock for every cell of every training frame.
int CreateExtractedCodebook(Workspace& ws, BlockKind kind);

// The same draws as the fast form, each tested with IsDistinctBlock (threshold 0)
// against codewords 0..count-1; stops at `target` codewords.
int CreateRandomCodebook(Workspace& ws, BlockKind kind, RandomSource& random, int target);

// Every pass rebuilds the list of all pairs in (first, second) order, a pair with
// a taken cell at the distance 19,088,743, and keeps the first smallest entry.
// With `keepDistances` the distances of free pairs are computed once and looked up.
std::vector<CellPair> PairLevel(const Sample* blocks, int count, int samples, bool keepDistances);
PairReductionResult ReducePairs(const Sample* blocks, int count, int samples, bool keepDistances);

}  // namespace vz::reference
