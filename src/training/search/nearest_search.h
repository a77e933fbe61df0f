#pragma once
// Nearest-codeword search: the codeword with the smallest sum of squared
// differences among codewords 0..limit, the lowest index on ties.
#include "training/search/packed_codebook.h"

namespace vz {

// Plain exhaustive loop: the reference every faster form must agree with.
int FindNearestExhaustive(const Sample* block, const PackedCodebook& cb, int limit);

// Fast exact search (same index as the exhaustive loop in every case).
// A limit outside 0..255 is clamped into it.
int FindNearest(const Sample* block, const PackedCodebook& cb, int limit);

// Searches `count` independent blocks laid out back to back (cb.samples() each),
// writing one index per block. May use several threads.
void FindNearestMany(const Sample* blocks, int count, const PackedCodebook& cb, int limit, int* out);

// As FindNearestMany, with at most `maxThreads` threads (0: as many as pay off).
// Batches too small to repay starting threads, and calls from inside a
// parallel region, run on the calling thread.
void FindNearestManyThreaded(const Sample* blocks, int count, const PackedCodebook& cb, int limit, int* out,
                             int maxThreads);

// Squared distance between a block and codeword i (exact).
int SquaredDistance(const Sample* block, const PackedCodebook& cb, int i);

}  // namespace vz
