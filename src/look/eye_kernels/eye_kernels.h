#pragma once
// The dot products of the eye-error search (characters trained in C64 greys),
// one set per instruction set. Every set returns exactly the same values;
// which one runs is decided in one place (ActiveEyeKernels, eye_dispatch.cpp).
#include <cstddef>
#include <cstdint>

namespace vz::simd {

// Samples in one window vector: the 10x10 window, zero-padded to whole 256-bit lanes.
inline constexpr int kEyeVectorLength = 112;

// The window's four blocks of 5x5 for the bound that skips hopeless characters.
inline constexpr int kBoundBlocks = 4;
inline constexpr double kNoBound = 1e300;

struct EyeKernels {
    const char* name;
    // pu = sum p[k] u[k], qu = sum q[k] u[k] over kEyeVectorLength samples.
    // The values are box sums, of grey values or of light (white 510): p and
    // |u| <= 9 * 510, q <= 9, and only the window's 100 are non-zero, so every
    // sum fits in 32 bits.
    void (*windowDots)(const std::int16_t* p, const std::int16_t* q, const std::int16_t* u, int* pu, int* qu);
    // windowDots for `count` characters at once against one u: character
    // which[i]'s p and q start which[i] * stride bytes after `p` and `q`.
    void (*windowDotsOf)(const std::int16_t* p, const std::int16_t* q, std::size_t stride, const int* which,
                         int count, const std::int16_t* u, int* pu, int* qu);
    // For `count` characters: lowest[c] = the least over the `options` greys x
    // of sum_j w[j] d_j^2 - a (sum_j d_j)^2, d_j = p[j * count + c] +
    // x q[j * count + c] - u[j], the characters' and the target's block sums.
    // Returns how many have lowest[c] <= limit, listed in `under` in
    // ascending order (room for `count`).
    int (*blockBounds)(const double* p, const double* q, int count, const double* u, const double* xs, int options,
                       const double* w, double a, double limit, double* lowest, int* under);
};

// The vector of character `index` for windowDotsOf: `index` * stride bytes after `first`.
inline const std::int16_t* CharacterAt(const std::int16_t* first, std::size_t stride, int index) {
    return reinterpret_cast<const std::int16_t*>(reinterpret_cast<const char*>(first) + std::size_t(index) * stride);
}

const EyeKernels& GenericEyeKernels();
// nullptr when this build or this processor has no AVX2.
const EyeKernels* Avx2EyeKernels();
// nullptr when this build or this processor has no AVX-512 F, BW and VL.
const EyeKernels* Avx512EyeKernels();
// The set the search uses: the widest this processor runs.
const EyeKernels& ActiveEyeKernels();

}  // namespace vz::simd
