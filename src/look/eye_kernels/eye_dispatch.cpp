// The one place that picks the instruction set for the eye-error kernels.
#include "look/eye_kernels/eye_kernels.h"

namespace vz::simd {

#if defined(VZ_EYE_AVX2)
extern const EyeKernels kAvx2EyeKernels;  // eye_dots_avx2.cpp
#endif
#if defined(VZ_EYE_AVX512)
extern const EyeKernels kAvx512EyeKernels;  // eye_dots_avx512.cpp
#endif

// Null when the kernel is not built in or the processor lacks AVX2, so test the result before
// using it.
const EyeKernels* Avx2EyeKernels() {
#if defined(VZ_EYE_AVX2)
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported ? &kAvx2EyeKernels : nullptr;
#else
    return nullptr;
#endif
}

const EyeKernels* Avx512EyeKernels() {
#if defined(VZ_EYE_AVX512)
    // AVX2 is required as well, because the AVX-512 kernel finishes its vectors with 256-bit
    // integer steps.
    static const bool supported = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                  __builtin_cpu_supports("avx512vl") && Avx2EyeKernels() != nullptr;
    return supported ? &kAvx512EyeKernels : nullptr;
#else
    return nullptr;
#endif
}

const EyeKernels& ActiveEyeKernels() {
    // Widest set first, with the generic kernels when both pointers are null. The choice is made
    // on the first call and then kept.
    static const EyeKernels& active = Avx512EyeKernels() ? *Avx512EyeKernels()
                                      : Avx2EyeKernels() ? *Avx2EyeKernels()
                                                         : GenericEyeKernels();
    return active;
}

}  // namespace vz::simd
