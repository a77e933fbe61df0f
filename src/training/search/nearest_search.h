#pragma once
// Nearest-codeword search: the codeword with the smallest sum of squared
// differences among codewords 0..limit, the lowest index on ties.
#include "training/search/packed_codebook.h"

namespace vz {

// Plain exhaustive loop: the reference every faster form must agree with.
int FindNearestExhaustive(const Sample* block, const PackedCodebook& cb, int limit);

// Fast exact search (same index as the exhaustive loop in every case).
// A limit outside 0..255 is clamped into it. `start` names a likely winner
// (the same cell's choice in the previous frame or pass) measured first so that
// the bounds prune more from the outset; -1 or an index above the limit: none.
// It never changes the result.
int FindNearest(const Sample* block, const PackedCodebook& cb, int limit, int start = -1);

// Searches `count` independent blocks laid out back to back (cb.samples() each),
// writing one index per block. May use several threads. `starts`, when given,
// holds one start candidate per block (as for FindNearest); it may be `out`.
void FindNearestMany(const Sample* blocks, int count, const PackedCodebook& cb, int limit, int* out,
                     const int* starts = nullptr);

// As FindNearestMany, with at most `maxThreads` threads (0: as many as pay off).
// Batches too small to repay starting threads, and calls from inside a
// parallel region, run on the calling thread.
void FindNearestManyThreaded(const Sample* blocks, int count, const PackedCodebook& cb, int limit, int* out,
                             int maxThreads, const int* starts = nullptr);

// Squared distance between a block and codeword i (exact).
int SquaredDistance(const Sample* block, const PackedCodebook& cb, int i);

}  // namespace vz
