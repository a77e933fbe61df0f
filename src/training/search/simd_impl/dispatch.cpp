// The one place that picks the instruction set for the search kernels.
#include "training/search/simd_impl/search_kernels.h"

namespace vz::simd {

#if defined(VZ_SEARCH_AVX2)
extern const SearchKernels kAvx2SearchKernels;  // distances_avx2.cpp
#endif
#if defined(VZ_SEARCH_AVX512)
extern const SearchKernels kAvx512SearchKernels;  // distances_avx512.cpp
#endif

const SearchKernels* Avx2SearchKernels() {
#if defined(VZ_SEARCH_AVX2)
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return supported ? &kAvx2SearchKernels : nullptr;
#else
    return nullptr;
#endif
}

const SearchKernels* Avx512SearchKernels() {
#if defined(VZ_SEARCH_AVX512)
    // Its file is built with AVX2 and FMA as well (the compiler may use them anywhere in it).
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vl") && Avx2SearchKernels() != nullptr;
    return supported ? &kAvx512SearchKernels : nullptr;
#else
    return nullptr;
#endif
}

const SearchKernels& ActiveSearchKernels() {
    static const SearchKernels& active = Avx512SearchKernels() ? *Avx512SearchKernels()
                                         : Avx2SearchKernels() ? *Avx2SearchKernels()
                                                               : GenericSearchKernels();
    return active;
}

}  // namespace vz::simd
