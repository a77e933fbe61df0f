// The AVX-512 kernel (F and BW): 32 samples a step, pairs multiplied and summed
// in 32 bits; the last 16 of the 112 samples take one 256-bit step, so nothing
// is read past the vectors.
//
// The tests build this file a second time with VZ_AVX512_EMULATED, on SIMDe's
// portable intrinsics (avx512_intrinsics.h): the export then changes its name.
#include "training/avx512_intrinsics.h"
#include "look/eye_kernels/block_bounds.h"
#include "look/eye_kernels/eye_kernels.h"

namespace vz::simd {

namespace {

static_assert(kEyeVectorLength % 32 == 16, "three 512-bit steps and one 256-bit step");

int horizontalSum(__m512i wide, __m256i tail) {
    const __m256i v = _mm256_add_epi32(_mm256_add_epi32(_mm512_castsi512_si256(wide), _mm512_extracti64x4_epi64(wide, 1)), tail);
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
    return _mm_cvtsi128_si32(s);
}

void windowDots(const std::int16_t* p, const std::int16_t* q, const std::int16_t* u, int* pu, int* qu) {
    constexpr int kWide = kEyeVectorLength / 32 * 32;
    __m512i a = _mm512_setzero_si512(), b = _mm512_setzero_si512();
    for (int k = 0; k < kWide; k += 32) {
        const __m512i uv = _mm512_loadu_si512(u + k);
        a = _mm512_add_epi32(a, _mm512_madd_epi16(_mm512_loadu_si512(p + k), uv));
        b = _mm512_add_epi32(b, _mm512_madd_epi16(_mm512_loadu_si512(q + k), uv));
    }
    const __m256i ut = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + kWide));
    const __m256i at = _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + kWide)), ut);
    const __m256i bt = _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + kWide)), ut);
    *pu = horizontalSum(a, at);
    *qu = horizontalSum(b, bt);
}

void windowDotsOf(const std::int16_t* p, const std::int16_t* q, std::size_t stride, const int* which, int count,
                  const std::int16_t* u, int* pu, int* qu) {
    constexpr int kWide = kEyeVectorLength / 32 * 32;
    // u stays in registers over the characters.
    __m512i uv[kWide / 32];
    for (int k = 0; k < kWide / 32; ++k) uv[k] = _mm512_loadu_si512(u + 32 * k);
    const __m256i ut = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + kWide));
    for (int i = 0; i < count; ++i) {
        const std::int16_t* pc = CharacterAt(p, stride, which[i]);
        const std::int16_t* qc = CharacterAt(q, stride, which[i]);
        __m512i a = _mm512_setzero_si512(), b = _mm512_setzero_si512();
        for (int k = 0; k < kWide / 32; ++k) {
            a = _mm512_add_epi32(a, _mm512_madd_epi16(_mm512_loadu_si512(pc + 32 * k), uv[k]));
            b = _mm512_add_epi32(b, _mm512_madd_epi16(_mm512_loadu_si512(qc + 32 * k), uv[k]));
        }
        const __m256i at = _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pc + kWide)), ut);
        const __m256i bt = _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(qc + kWide)), ut);
        pu[i] = horizontalSum(a, at);
        qu[i] = horizontalSum(b, bt);
    }
}

int blockBounds(const double* p, const double* q, int count, const double* u, const double* xs, int options,
                const double* w, double a, double limit, double* lowest, int* under) {
    BlockBoundsLoop(p, q, count, u, xs, options, w, a, lowest);
    // Eight characters a step: the indices of those under the limit packed together.
    const __m512d limits = _mm512_set1_pd(limit);
    const __m256i eight = _mm256_set1_epi32(8);
    __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int listed = 0, c = 0;
    for (; c + 8 <= count; c += 8, index = _mm256_add_epi32(index, eight)) {
        const auto under8 = _mm512_cmp_pd_mask(_mm512_loadu_pd(lowest + c), limits, _CMP_LE_OQ);
        // Packed in a register, then stored whole: within `count`, as listed <= c.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(under + listed), _mm256_maskz_compress_epi32(under8, index));
        listed += __builtin_popcount(unsigned(under8));
    }
    for (; c < count; ++c) {
        under[listed] = c;
        listed += lowest[c] <= limit;
    }
    return listed;
}

}  // namespace

#if defined(VZ_AVX512_EMULATED)
namespace emulated {
extern const EyeKernels kAvx512EyeKernels;
const EyeKernels kAvx512EyeKernels{"avx512-emulated", windowDots, windowDotsOf, blockBounds};
}  // namespace emulated
#else
extern const EyeKernels kAvx512EyeKernels;
const EyeKernels kAvx512EyeKernels{"avx512", windowDots, windowDotsOf, blockBounds};
#endif

}  // namespace vz::simd
