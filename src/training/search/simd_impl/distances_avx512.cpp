// AVX-512 kernels, written with AVX-512 F and BW intrinsics. This file alone
// is compiled with -mavx512f -mavx512bw -mavx512vl (VL lets the compiler use
// the narrower EVEX forms in the plain loops, so the dispatch checks it too);
// nothing in it runs unless the dispatch (dispatch.cpp) has seen all three on
// the processor.
//
// The tests build the same file a second time with VZ_AVX512_EMULATED: SIMDe
// then supplies every intrinsic below in portable code (avx512_intrinsics.h),
// so the kernel's logic is checked on processors without AVX-512 too. Hence
// only intrinsics that both the processor and SIMDe 0.7.4 provide (no 256-bit
// mask compares, no _mm512_cvtepu8_epi16, _mm512_shuffle_epi32 or
// _mm512_reduce_*), and the export below changes its name in that build so
// that both copies can share a program.
#include "training/avx512_intrinsics.h"
#include "training/search/simd_impl/nearest_walk.h"
#include "training/search/simd_impl/search_kernels.h"

namespace vz::simd {
namespace {

// Adds the two 256-bit halves: afterwards each half holds the sum of both.
inline __m512i foldHalves(__m512i v) { return _mm512_add_epi32(v, _mm512_shuffle_i32x4(v, v, _MM_SHUFFLE(1, 0, 3, 2))); }

inline int horizontalSum(__m512i v) {
    v = foldHalves(v);
    v = _mm512_add_epi32(v, _mm512_shuffle_i32x4(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    __m128i s = _mm512_castsi512_si128(v);
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xB1));
    return _mm_cvtsi128_si32(s);
}

// The smallest of eight unsigned lanes held twice (both halves alike).
inline unsigned eightLaneMinUnsigned(__m512i v) {
    v = _mm512_min_epu32(v, _mm512_shuffle_i32x4(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    __m128i m = _mm512_castsi512_si128(v);
    m = _mm_min_epu32(m, _mm_shuffle_epi32(m, 0x4E));
    m = _mm_min_epu32(m, _mm_shuffle_epi32(m, 0xB1));
    return unsigned(_mm_cvtsi128_si32(m));
}

// Eight 32-bit numbers, twice: the register form of one group's lanes.
inline __m512i eightLanesTwice(const std::int32_t* at) {
    return _mm512_broadcast_i64x4(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
}

// The grouped search as in the AVX2 kernel, at twice the width: one register
// holds two consecutive steps of a group (2 x 8 lanes of sample pairs), so a
// group costs half the vpmaddwd; the halves are added once per chunk, after
// which both halves hold the same eight codewords and every mask has its low
// eight bits twice.
//
// The block is widened to 16 bits once. For distances to single codewords it
// is kept in vpunpck{l,h}bw order (the codeword is widened the same way, the
// order of the samples does not change a sum); for the groups, the block's
// sample pairs of steps 2m and 2m + 1 are laid out in advance, each broadcast
// over its half of one register (steps_), so the inner loop is a load and a
// vpmaddwd per two steps.
template <int kSamplesT>
class Avx512Block {
public:
    static constexpr int kSamples = kSamplesT;
    static constexpr int kStride = paddedLength(kSamples);
    static constexpr bool kGrouped = true;

    // Reads exactly kSamples samples (a zero-padded copy is widened from).
    explicit Avx512Block(const std::uint8_t* samples) {
        alignas(64) std::uint8_t padded[kStride];
        __builtin_memcpy(padded, samples, kSamples);
        for (int k = kSamples; k < kStride; ++k) padded[k] = 0;
        bandSums<kStride>(padded, bands_);
        chunkSquares<kStride>(padded, chunkNorms_);

        const __m512i zero = _mm512_setzero_si512();
        for (int c = 0; c < kStride / 64; ++c) {
            const __m512i raw = _mm512_load_si512(padded + 64 * c);
            wide_[2 * c] = _mm512_unpacklo_epi8(raw, zero);
            wide_[2 * c + 1] = _mm512_unpackhi_epi8(raw, zero);
        }
        // In sample order, 16 pairs per register: sign-extended, then the high bytes cleared.
        const __m512i lowBytes = _mm512_set1_epi16(0xFF);
        const __m512i upperHalf = _mm512_setr_epi32(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
        for (int r = 0; r < kStride / 32; ++r) {
            const __m256i raw = _mm256_load_si256(reinterpret_cast<const __m256i*>(padded + 32 * r));
            const __m512i pairs = _mm512_and_si512(_mm512_cvtepi8_epi16(raw), lowBytes);
            for (int j = 0; j < 8; ++j) {
                const __m512i pick = _mm512_add_epi32(_mm512_set1_epi32(2 * j), upperHalf);  // 2j eight times, 2j + 1 eight times
                steps_[8 * r + j] = _mm512_permutexvar_epi32(pick, pairs);
            }
        }
        bandPairs_[0] = _mm512_mask_blend_epi32(0xFF00, _mm512_set1_epi32(bands_[0]), _mm512_set1_epi32(bands_[1]));
        bandPairs_[1] = _mm512_mask_blend_epi32(0xFF00, _mm512_set1_epi32(bands_[2]), _mm512_set1_epi32(bands_[3]));

        std::int64_t sum = 0, squares = 0;
        for (int b = 0; b < kBands; ++b) sum += bands_[b];
        for (int h = 0; h < kChunks; ++h) squares += chunkNorms_[h];
        statistics_ = BlockStatistics{sum, kSamples * squares - sum * sum};
    }

    BlockStatistics statistics() const { return statistics_; }

    int distanceBelow(const std::uint8_t* codeword, int threshold) const {
        constexpr int kCheckEvery = kStride < 128 ? kStride : 128;  // samples between threshold checks
        const __m512i zero = _mm512_setzero_si512();
        __m512i total = _mm512_setzero_si512();
        for (int start = 0; start < kStride; start += kCheckEvery) {
            __m512i acc0 = _mm512_setzero_si512();
            __m512i acc1 = _mm512_setzero_si512();
            for (int k = start; k < start + kCheckEvery; k += 64) {
                const __m512i c = _mm512_loadu_si512(codeword + k);
                const __m512i d0 = _mm512_sub_epi16(wide_[k / 32], _mm512_unpacklo_epi8(c, zero));
                const __m512i d1 = _mm512_sub_epi16(wide_[k / 32 + 1], _mm512_unpackhi_epi8(c, zero));
                acc0 = _mm512_add_epi32(acc0, _mm512_madd_epi16(d0, d0));
                acc1 = _mm512_add_epi32(acc1, _mm512_madd_epi16(d1, d1));
            }
            total = _mm512_add_epi32(total, _mm512_add_epi32(acc0, acc1));
            if (start + kCheckEvery < kStride) {
                const int partial = horizontalSum(total);
                if (partial >= threshold) return partial;
            }
        }
        return horizontalSum(total);
    }

    // D = |b|^2 + |c|^2 - 2 b.c for the eight codewords of group g, in the
    // order of the AVX2 kernel: limit mask, band bound, few lanes alone,
    // partial distances chunk by chunk, the smallest (distance, index).
    void tryGroup(const CodebookView& v, int g, int limit, Best& best, bool mayStop = true) const {
        const std::int16_t* group = v.groups + std::int64_t(g) * kGroupWidth * kStride;
        const __m512i index = eightLanesTwice(v.groupIndex + g * kGroupWidth);
        const unsigned outside = _mm512_cmpgt_epi32_mask(index, _mm512_set1_epi32(limit));
        if (mayStop) {
            // Band-sum bound of all eight lanes at once, two bands per register
            // (unsigned: it may exceed 2^31).
            const std::int32_t* bands = v.groupBands + g * kBands * kGroupWidth;
            const __m512i d01 = _mm512_sub_epi32(bandPairs_[0], _mm512_loadu_si512(bands));
            const __m512i d23 = _mm512_sub_epi32(bandPairs_[1], _mm512_loadu_si512(bands + 2 * kGroupWidth));
            const __m512i bound = foldHalves(_mm512_add_epi32(_mm512_mullo_epi32(d01, d01), _mm512_mullo_epi32(d23, d23)));
            const __m512i slack = _mm512_set1_epi32(int(bandSlack<kStride>(best.distance)));
            const unsigned lanes = unsigned(_mm512_cmple_epu32_mask(bound, slack)) & ~outside & 0xFFu;
            if (lanes == 0) return;
            // With few lanes left, those codewords alone are cheaper than the whole group.
            if (__builtin_popcount(lanes) <= kFewLanes) {
                for (unsigned rest = lanes; rest != 0; rest &= rest - 1) {
                    const int i = v.groupIndex[g * kGroupWidth + __builtin_ctz(rest)];
                    const int t = best.thresholdFor(i);
                    const int d = distanceBelow(v.data + std::int64_t(i) * kStride, t);
                    if (d < t) {
                        best.distance = d;
                        best.index = i;
                    }
                }
                return;
            }
        }
        const std::int32_t* norms = v.groupNorms + g * kChunks * kGroupWidth;
        __m512i partial = _mm512_setzero_si512();  // D over the chunks so far: a lower bound of D
        for (int h = 0; h < kChunks; ++h) {
            __m512i dot0 = _mm512_setzero_si512(), dot1 = _mm512_setzero_si512();
            for (int m = h * kRegsPerChunk; m < (h + 1) * kRegsPerChunk; m += 2) {
                const std::int16_t* at = group + m * 4 * kGroupWidth;  // two steps of 2 x 8 samples
                dot0 = _mm512_add_epi32(dot0, _mm512_madd_epi16(_mm512_loadu_si512(at), steps_[m]));
                dot1 = _mm512_add_epi32(dot1, _mm512_madd_epi16(_mm512_loadu_si512(at + 4 * kGroupWidth), steps_[m + 1]));
            }
            const __m512i squares = _mm512_add_epi32(_mm512_set1_epi32(chunkNorms_[h]), eightLanesTwice(norms + h * kGroupWidth));
            const __m512i dot = foldHalves(_mm512_add_epi32(dot0, dot1));
            partial = _mm512_add_epi32(partial, _mm512_sub_epi32(squares, _mm512_slli_epi32(dot, 1)));
            if (mayStop && h + 1 < kChunks) {
                const unsigned over = _mm512_cmpgt_epi32_mask(partial, _mm512_set1_epi32(best.distance));
                if (((over | outside) & 0xFFu) == 0xFFu) return;
            }
        }
        // Lanes above the limit become all ones: larger than any distance, unsigned.
        const __m512i d = _mm512_mask_mov_epi32(partial, outside, _mm512_set1_epi32(-1));
        const unsigned nearest = eightLaneMinUnsigned(d);
        if (nearest > unsigned(best.distance)) return;
        // The lowest index among the lanes at that distance.
        const unsigned at = _mm512_cmpeq_epi32_mask(d, _mm512_set1_epi32(int(nearest)));
        const __m512i candidates = _mm512_mask_blend_epi32(at, _mm512_set1_epi32(kCodewords), index);
        best.offer(int(nearest), int(eightLaneMinUnsigned(candidates)));
    }

private:
    static constexpr int kChunks = normChunks(kStride);
    static constexpr int kStepsPerChunk = (kStride < kNormChunk ? kStride : kNormChunk) / 2;
    static constexpr int kRegsPerChunk = kStepsPerChunk / 2;  // two steps per register
    static constexpr int kFewLanes = 4;  // as measured for AVX2; not measured here
    __m512i wide_[kStride / 32];   // 16-bit samples, vpunpck{l,h}bw order per 64 samples
    __m512i steps_[kStride / 4];   // register m: the pair of step 2m eight times, then that of step 2m + 1
    __m512i bandPairs_[2];         // band sums 0 and 1, 2 and 3, each over one half
    BlockStatistics statistics_;
    std::int32_t bands_[kBands];
    std::int32_t chunkNorms_[kChunks];  // sum of squares per chunk
};

using Entry = KernelEntryPoints<Avx512Block>;

}  // namespace

#if defined(VZ_AVX512_EMULATED)
namespace emulated {
extern const SearchKernels kAvx512SearchKernels{"avx512-emulated", Entry::squaredDistance, Entry::findNearest,
                                                Entry::bruteForceNearest};
}  // namespace emulated
#else
extern const SearchKernels kAvx512SearchKernels{"avx512", Entry::squaredDistance, Entry::findNearest, Entry::bruteForceNearest};
#endif

}  // namespace vz::simd
