// The one place that picks the instruction set for the colour search.
#include "look/colour_kernels/colour_kernels.h"

namespace vz::simd {

#if defined(VZ_COLOUR_AVX2)
extern const ColourKernels kAvx2ColourKernels;  // colour_search_avx2.cpp
#endif
#if defined(VZ_COLOUR_AVX512)
extern const ColourKernels kAvx512ColourKernels;  // colour_search_avx512.cpp
#endif

const ColourKernels* Avx2ColourKernels() {
#if defined(VZ_COLOUR_AVX2)
    // Asked of the processor once and kept. The build flag guards this use as well as the
    // declaration, since the symbol exists only in builds with that kernel.
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &kAvx2ColourKernels : nullptr;
#else
    return nullptr;
#endif
}

const ColourKernels* Avx512ColourKernels() {
#if defined(VZ_COLOUR_AVX512)
    static const bool supported = __builtin_cpu_supports("avx512f");
    return supported ? &kAvx512ColourKernels : nullptr;
#else
    return nullptr;
#endif
}

const ColourKernels& ActiveColourKernels() {
    // Tried from widest to plainest; the generic kernel is always there, so the reference always
    // binds. C++ initialises a local static once even when several threads arrive together, as
    // cellsCost's may.
    static const ColourKernels& active = Avx512ColourKernels() ? *Avx512ColourKernels()
                                         : Avx2ColourKernels() ? *Avx2ColourKernels()
                                                               : GenericColourKernels();
    return active;
}

}  // namespace vz::simd
