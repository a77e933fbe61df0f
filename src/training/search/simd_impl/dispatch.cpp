// The one place that picks the instruction set for the search kernels.
#include "training/search/simd_impl/search_kernels.h"

namespace vz::simd {

#if defined(VZ_SEARCH_AVX2)
extern const SearchKernels kAvx2SearchKernels;  // distances_avx2.cpp
#endif

const SearchKernels* Avx2SearchKernels() {
#if defined(VZ_SEARCH_AVX2)
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported ? &kAvx2SearchKernels : nullptr;
#else
    return nullptr;
#endif
}

const SearchKernels& ActiveSearchKernels() {
    static const SearchKernels& active = Avx2SearchKernels() ? *Avx2SearchKernels() : GenericSearchKernels();
    return active;
}

}  // namespace vz::simd
