// The AVX2 kernel: 16 samples a step, pairs multiplied and summed in 32 bits.
#include <immintrin.h>

#include "look/eye_kernels/block_bounds.h"
#include "look/eye_kernels/eye_kernels.h"

namespace vz::simd {

namespace {

// Folds eight lanes to one by adding halves: 1..8 becomes 6, 8, 10, 12, then 16, 20, 16, 20, then
// 36. 0x4E swaps the 64-bit halves, 0xB1 the neighbours within each.
int horizontalSum(__m256i v) {
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
    return _mm_cvtsi128_si32(s);
}

void windowDots(const std::int16_t* p, const std::int16_t* q, const std::int16_t* u, int* pu, int* qu) {
    __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
    // The vector length must be a multiple of 16, as there is no tail step: 112 samples take
    // seven.
    for (int k = 0; k < kEyeVectorLength; k += 16) {
        const __m256i uv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + k));
        a = _mm256_add_epi32(a, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k)), uv));
        b = _mm256_add_epi32(b, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + k)), uv));
    }
    *pu = horizontalSum(a);
    *qu = horizontalSum(b);
}

// Results are packed in the order of `which`: pu[i] and qu[i] belong to character which[i], not to
// character i.
void windowDotsOf(const std::int16_t* p, const std::int16_t* q, std::size_t stride, const int* which, int count,
                  const std::int16_t* u, int* pu, int* qu) {
    // u stays in registers over the characters.
    __m256i uv[kEyeVectorLength / 16];
    for (int k = 0; k < kEyeVectorLength / 16; ++k) uv[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + 16 * k));
    for (int i = 0; i < count; ++i) {
        const std::int16_t* pc = CharacterAt(p, stride, which[i]);
        const std::int16_t* qc = CharacterAt(q, stride, which[i]);
        __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
        for (int k = 0; k < kEyeVectorLength / 16; ++k) {
            a = _mm256_add_epi32(a, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pc + 16 * k)), uv[k]));
            b = _mm256_add_epi32(b, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(qc + 16 * k)), uv[k]));
        }
        pu[i] = horizontalSum(a);
        qu[i] = horizontalSum(b);
    }
}

// `lowest` is filled for every character, whatever the limit; `under` receives the indices in
// ascending order and the return value says how many count. ListUnder stores each index before
// deciding whether to keep it, so `under` needs room for `count` entries even if few pass.
int blockBounds(const double* p, const double* q, int count, const double* u, const double* xs, int options,
                const double* w, double a, double limit, double* lowest, int* under) {
    BlockBoundsLoop(p, q, count, u, xs, options, w, a, lowest);
    return ListUnder(lowest, count, limit, under);
}

}  // namespace

// A const at namespace scope is local to its file by default; this declaration gives it the
// external linkage that the dispatcher needs.
extern const EyeKernels kAvx2EyeKernels;
const EyeKernels kAvx2EyeKernels{"avx2", windowDots, windowDotsOf, blockBounds};

}  // namespace vz::simd
