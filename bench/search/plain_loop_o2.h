#pragma once
#include "training/search/packed_codebook.h"

namespace vz::bench {

// Table of all distances 0..limit, then the first minimum: no pruning, no SIMD.
int PlainNearestO2(const Sample* block, const PackedCodebook& cb, int limit);

}  // namespace vz::bench
