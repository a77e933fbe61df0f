#pragma once
// The kernel sets the search tests hold to the exhaustive loop: every set this
// processor can run, and the AVX-512 kernel's emulated build (SIMDe, linked
// into the tests only), which runs anywhere.
#include <vector>

#include "training/search/simd_impl/search_kernels.h"

namespace vz::simd {
namespace emulated {
extern const SearchKernels kAvx512SearchKernels;  // distances_avx512.cpp built with VZ_AVX512_EMULATED
}  // namespace emulated

inline const SearchKernels& EmulatedAvx512SearchKernels() { return emulated::kAvx512SearchKernels; }

// Generic first, so the generic kernel is covered on machines that dispatch to another.
inline std::vector<const SearchKernels*> RunnableSearchKernels() {
    std::vector<const SearchKernels*> sets{&GenericSearchKernels()};
    if (const auto* avx2 = Avx2SearchKernels()) sets.push_back(avx2);
    if (const auto* avx512 = Avx512SearchKernels()) sets.push_back(avx512);
    sets.push_back(&EmulatedAvx512SearchKernels());
    return sets;
}

}  // namespace vz::simd
