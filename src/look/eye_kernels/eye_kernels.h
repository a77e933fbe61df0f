#pragma once
// The dot products of the eye-error search (characters trained in C64 greys),
// one set per instruction set. Every set returns exactly the same values;
// which one runs is decided in one place (ActiveEyeKernels, eye_dispatch.cpp).
#include <cstdint>

namespace vz::simd {

// Samples in one window vector: the 10x10 window, zero-padded to whole 256-bit lanes.
inline constexpr int kEyeVectorLength = 112;

struct EyeKernels {
    const char* name;
    // pu = sum p[k] u[k], qu = sum q[k] u[k] over kEyeVectorLength samples.
    // The values are box sums, of grey values or of light (white 510): p and
    // |u| <= 9 * 510, q <= 9, and only the window's 100 are non-zero, so every
    // sum fits in 32 bits.
    void (*windowDots)(const std::int16_t* p, const std::int16_t* q, const std::int16_t* u, int* pu, int* qu);
};

const EyeKernels& GenericEyeKernels();
// nullptr when this build or this processor has no AVX2.
const EyeKernels* Avx2EyeKernels();
// nullptr when this build or this processor has no AVX-512 F, BW and VL.
const EyeKernels* Avx512EyeKernels();
// The set the search uses: the widest this processor runs.
const EyeKernels& ActiveEyeKernels();

}  // namespace vz::simd
