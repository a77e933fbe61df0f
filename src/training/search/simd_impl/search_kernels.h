#pragma once
// The nearest-codeword kernels, one set per instruction set. Every set returns
// exactly the same values; which one runs is decided in one place
// (ActiveSearchKernels, dispatch.cpp).
#include <cstdint>

#include "training/search/codebook_view.h"

namespace vz::simd {

struct SearchKernels {
    const char* name;
    // Sum of squared differences over `view.stride` samples of `block` and codeword i.
    // `block` must hold `view.stride` samples, zero after `view.samples`.
    int (*squaredDistance)(const std::uint8_t* block, const CodebookView& view, int i);
    // The codeword nearest to `block` (view.samples samples, no padding needed)
    // among 0..limit, the lowest index on ties; limit 0..255. `start` is a
    // likely winner tried first to tighten the bounds (-1 or above limit: none);
    // it never changes the result.
    int (*findNearest)(const std::uint8_t* block, const CodebookView& view, int limit, int start);
    // The same result from all 256 distances, no pruning (the grouped layout).
    int (*findNearestBruteForce)(const std::uint8_t* block, const CodebookView& view, int limit);
};

const SearchKernels& GenericSearchKernels();
// nullptr when this build or this processor has no AVX2.
const SearchKernels* Avx2SearchKernels();
// nullptr when this build or this processor has no AVX-512 F, BW and VL.
const SearchKernels* Avx512SearchKernels();
// The set that FindNearest and FindNearestMany use: the widest this processor runs.
const SearchKernels& ActiveSearchKernels();

}  // namespace vz::simd
