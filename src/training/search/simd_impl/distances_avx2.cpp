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

inline unsigned horizontalMinUnsigned(__m256i v) {
    __m128i m = _mm_min_epu32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_min_epu32(m, _mm_shuffle_epi32(m, 0x4E));
    m = _mm_min_epu32(m, _mm_shuffle_epi32(m, 0xB1));
    return unsigned(_mm_cvtsi128_si32(m));
}

// The block is widened to 16 bits once; each codeword is widened as it is read,
// and vpmaddwd squares the differences and adds them in pairs into 32-bit lanes
// (2 * 255^2 per lane and step, far from overflowing over 512 samples).
template <int kSamplesT>
class Avx2Block {
public:
    static constexpr int kSamples = kSamplesT;
    static constexpr int kStride = paddedLength(kSamples);
    static constexpr bool kGrouped = true;

    // Reads exactly kSamples samples (504 = 31.5 registers: the last half is loaded alone).
    explicit Avx2Block(const std::uint8_t* samples) {
        const __m256i ones = _mm256_set1_epi16(1);
        __m256i band = _mm256_setzero_si256(), chunk = _mm256_setzero_si256();
        for (int r = 0; r < kRegs; ++r) {
            const auto* at = reinterpret_cast<const __m128i*>(samples + 16 * r);
            const __m128i raw = 16 * r + 16 <= kSamples ? _mm_loadu_si128(at)
                                : 16 * r < kSamples ? _mm_loadl_epi64(at) : _mm_setzero_si128();
            wide_[r] = _mm256_cvtepu8_epi16(raw);
            _mm256_store_si256(reinterpret_cast<__m256i*>(pairs_ + 8 * r), wide_[r]);
            band = _mm256_add_epi32(band, _mm256_madd_epi16(wide_[r], ones));
            chunk = _mm256_add_epi32(chunk, _mm256_madd_epi16(wide_[r], wide_[r]));  // at most 128 * 255^2 each
            if ((r + 1) % kRegsPerBand == 0) {
                bands_[r / kRegsPerBand] = horizontalSum(band);
                band = _mm256_setzero_si256();
            }
            if ((r + 1) % kRegsPerChunk == 0 || r + 1 == kRegs) {
                chunkNorms_[r / kRegsPerChunk] = horizontalSum(chunk);
                chunk = _mm256_setzero_si256();
            }
        }
        std::int64_t sum = 0, squares = 0;
        for (int b = 0; b < kBands; ++b) sum += bands_[b];
        for (int h = 0; h < kChunks; ++h) squares += chunkNorms_[h];
        statistics_ = BlockStatistics{sum, kSamples * squares - sum * sum};
    }

    BlockStatistics statistics() const { return statistics_; }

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

    // One step is the same sample pair of eight codewords, 16 bits each, in one
    // register; the block's pair is broadcast beside it, and vpmaddwd leaves each
    // codeword's two products added in its own lane. D = |b|^2 + |c|^2 - 2 b.c.
    void tryGroup(const CodebookView& v, int g, int limit, Best& best, bool mayStop = true) const {
        const std::int16_t* group = v.groups + std::int64_t(g) * kGroupWidth * kStride;
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v.groupIndex + g * kGroupWidth));
        const __m256i outside = _mm256_cmpgt_epi32(index, _mm256_set1_epi32(limit));
        if (mayStop) {
            // Band-sum bound of all eight lanes at once (unsigned: it may exceed 2^31).
            const auto* bands = reinterpret_cast<const __m256i*>(v.groupBands + g * kBands * kGroupWidth);
            __m256i bound = _mm256_setzero_si256();
            for (int b = 0; b < kBands; ++b) {
                const __m256i d = _mm256_sub_epi32(_mm256_set1_epi32(bands_[b]), _mm256_loadu_si256(bands + b));
                bound = _mm256_add_epi32(bound, _mm256_mullo_epi32(d, d));
            }
            const __m256i slack = _mm256_set1_epi32(int(bandSlack<kStride>(best.distance)));
            const __m256i mayWin = _mm256_andnot_si256(outside, _mm256_cmpeq_epi32(_mm256_max_epu32(bound, slack), slack));
            const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(mayWin));
            if (lanes == 0) return;
            // With few lanes left, those codewords alone are cheaper than the whole group.
            if (__builtin_popcount(unsigned(lanes)) <= kFewLanes) {
                for (unsigned rest = unsigned(lanes); rest != 0; rest &= rest - 1) {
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
        const auto* norms = reinterpret_cast<const __m256i*>(v.groupNorms + g * kChunks * kGroupWidth);
        __m256i partial = _mm256_setzero_si256();  // D over the chunks so far: a lower bound of D
        for (int h = 0; h < kChunks; ++h) {
            __m256i dot0 = _mm256_setzero_si256(), dot1 = _mm256_setzero_si256();
            for (int k = h * kStepsPerChunk; k < (h + 1) * kStepsPerChunk; k += 2) {
                const auto* at = reinterpret_cast<const __m256i*>(group + k * 2 * kGroupWidth);
                dot0 = _mm256_add_epi32(dot0, _mm256_madd_epi16(_mm256_loadu_si256(at), _mm256_set1_epi32(pairs_[k])));
                dot1 = _mm256_add_epi32(dot1, _mm256_madd_epi16(_mm256_loadu_si256(at + 1), _mm256_set1_epi32(pairs_[k + 1])));
            }
            const __m256i squares = _mm256_add_epi32(_mm256_set1_epi32(chunkNorms_[h]), _mm256_loadu_si256(norms + h));
            partial = _mm256_add_epi32(partial, _mm256_sub_epi32(squares, _mm256_slli_epi32(_mm256_add_epi32(dot0, dot1), 1)));
            if (mayStop && h + 1 < kChunks) {
                const __m256i over = _mm256_cmpgt_epi32(partial, _mm256_set1_epi32(best.distance));
                if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(over, outside))) == 0xFF) return;
            }
        }
        // Lanes above the limit become all ones: larger than any distance, unsigned.
        const __m256i d = _mm256_or_si256(partial, outside);
        const unsigned nearest = horizontalMinUnsigned(d);
        if (nearest > unsigned(best.distance)) return;
        // The lowest index among the lanes at that distance.
        const __m256i at = _mm256_cmpeq_epi32(d, _mm256_set1_epi32(int(nearest)));
        const __m256i candidates = _mm256_blendv_epi8(_mm256_set1_epi32(kCodewords), index, at);
        best.offer(int(nearest), int(horizontalMinUnsigned(candidates)));
    }

private:
    static constexpr int kRegs = kStride / 16;
    __m256i wide_[kRegs];
    alignas(32) std::int32_t pairs_[kStride / 2];  // samples 2k and 2k + 1 as 16-bit halves of element k
    static constexpr int kChunks = normChunks(kStride);
    static constexpr int kStepsPerChunk = (kStride < kNormChunk ? kStride : kNormChunk) / 2;
    static constexpr int kRegsPerBand = kRegs / kBands;
    static constexpr int kFewLanes = 4;  // measured: 2 to 4 alike, 8x8 indifferent
    static constexpr int kRegsPerChunk = kStepsPerChunk / 8;
    BlockStatistics statistics_;
    std::int32_t bands_[kBands];
    std::int32_t chunkNorms_[kChunks];  // sum of squares per chunk
};

using Entry = KernelEntryPoints<Avx2Block>;

}  // namespace

extern const SearchKernels kAvx2SearchKernels{"avx2", Entry::squaredDistance, Entry::findNearest, Entry::bruteForceNearest};

}  // namespace vz::simd
