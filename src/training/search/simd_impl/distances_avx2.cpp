// AVX2 kernels. This file alone is compiled with -mavx2 -mfma; nothing in it
// runs unless the dispatch (dispatch.cpp) has seen AVX2 on the processor.
#include <immintrin.h>

#include "training/search/simd_impl/nearest_walk.h"
#include "training/search/simd_impl/search_kernels.h"

namespace vz::simd {
namespace {

inline int horizontalSum(__m256i v) {
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
    return _mm_cvtsi128_si32(s);
}

// The block is widened to 16 bits once; each codeword is widened as it is read,
// and vpmaddwd squares the differences and adds them in pairs into 32-bit lanes
// (2 * 255^2 per lane and step, far from overflowing over 512 samples).
template <int kSamplesT>
class Avx2Block {
public:
    static constexpr int kSamples = kSamplesT;
    static constexpr int kStride = paddedLength(kSamples);

    explicit Avx2Block(const std::uint8_t* samples) {
        alignas(32) std::uint8_t padded[kStride];
        for (int k = 0; k < kStride; ++k) padded[k] = k < kSamples ? samples[k] : 0;
        for (int r = 0; r < kRegs; ++r)
            wide_[r] = _mm256_cvtepu8_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(padded + 16 * r)));
    }

    BlockStatistics statistics() const {
        const __m256i ones = _mm256_set1_epi16(1);
        __m256i s = _mm256_setzero_si256(), q = _mm256_setzero_si256();
        for (int r = 0; r < kRegs; ++r) {
            s = _mm256_add_epi32(s, _mm256_madd_epi16(wide_[r], ones));
            q = _mm256_add_epi32(q, _mm256_madd_epi16(wide_[r], wide_[r]));  // at most 512 * 255^2: fits
        }
        const std::int64_t sum = horizontalSum(s), squares = horizontalSum(q);
        return BlockStatistics{sum, kSamples * squares - sum * sum};
    }

    int distanceBelow(const std::uint8_t* codeword, int threshold) const {
        constexpr int kCheckEvery = kStride < 128 ? kStride : 128;  // samples between threshold checks
        __m256i total = _mm256_setzero_si256();
        for (int start = 0; start < kStride; start += kCheckEvery) {
            __m256i acc0 = _mm256_setzero_si256();
            __m256i acc1 = _mm256_setzero_si256();
            for (int k = start; k < start + kCheckEvery; k += 32) {
                const __m256i c0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(codeword + k)));
                const __m256i c1 =
                    _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(codeword + k + 16)));
                const __m256i d0 = _mm256_sub_epi16(wide_[k / 16], c0);
                const __m256i d1 = _mm256_sub_epi16(wide_[k / 16 + 1], c1);
                acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(d0, d0));
                acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(d1, d1));
            }
            total = _mm256_add_epi32(total, _mm256_add_epi32(acc0, acc1));
            if (start + kCheckEvery < kStride) {
                const int partial = horizontalSum(total);
                if (partial >= threshold) return partial;
            }
        }
        return horizontalSum(total);
    }

private:
    static constexpr int kRegs = kStride / 16;
    __m256i wide_[kRegs];
};

int avx2FindNearest(const std::uint8_t* block, const CodebookView& v, int limit) {
    switch (v.samples) {
        case 64: return searchNearest<Avx2Block<64>, false>(block, v, limit);
        case 256: return searchNearest<Avx2Block<256>, true>(block, v, limit);
        default: return searchNearest<Avx2Block<504>, true>(block, v, limit);
    }
}

int avx2SquaredDistance(const std::uint8_t* block, const CodebookView& v, int i) {
    switch (v.samples) {
        case 64: return exactDistance<Avx2Block<64>>(block, v, i);
        case 256: return exactDistance<Avx2Block<256>>(block, v, i);
        default: return exactDistance<Avx2Block<504>>(block, v, i);
    }
}

}  // namespace

extern const SearchKernels kAvx2SearchKernels{"avx2", avx2SquaredDistance, avx2FindNearest};

}  // namespace vz::simd
