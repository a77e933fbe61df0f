/*
 * Turns a codebook picture into the contiguous, sum-sorted and lane-interleaved arrays that the
 * search kernels read. The constructor sizes the buffers and leaves a consistent all-zero
 * codebook, so the view is well formed even before the first pack. A full pack gathers each
 * codeword, computes its statistics, sorts the keys by sum and then lays the groups. Replacing one
 * codeword takes the same stages in the same order, but moves one key and re-lays just the lanes
 * it disturbed. The order matters because the grouped arrays are copies derived from the samples,
 * the statistics and the keys.
 */
#include "training/search/packed_codebook.h"

#include <algorithm>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vz {

namespace {

// The index breaks ties between equal sums, so no two codewords compare equal and a binary search
// for a codeword's key lands exactly on it.
bool keyLess(const CodewordKey& a, const CodewordKey& b) {
    return a.sum != b.sum ? a.sum < b.sum : a.index < b.index;
}

// Sample sum and spread (n * sum of squares - sum^2) of n samples, the band
// sums and the chunk sums of squares of the padded slot. The 32-bit sums
// vectorise and cannot overflow: 504 * 255^2 = 32,772,600.
template <int kSamples>
void statisticsOf(const Sample* c, int& sum, std::int64_t& spread, std::int32_t* bands, std::int32_t* norms) {
    // Rounds up to a multiple of 32: 504 samples give 512, while 64 and 256 stay as they are. The
    // loops below run over the padding too, whose zeros add nothing to any sum.
    constexpr int kStride = (kSamples + 31) / 32 * 32;
    constexpr int kBandLength = kStride / kBands;
    constexpr int kChunk = kStride < kNormChunk ? kStride : kNormChunk;
    for (int b = 0; b < kBands; ++b) {
        std::int32_t s = 0;
        for (int n = b * kBandLength; n < (b + 1) * kBandLength; ++n) s += c[n];
        bands[b] = s;
    }
    std::int32_t q = 0;
    for (int h = 0; h < kStride / kChunk; ++h) {
        std::int32_t part = 0;
        for (int n = h * kChunk; n < (h + 1) * kChunk; ++n) part += int(c[n]) * int(c[n]);
        norms[h] = part;
        q += part;
    }
    const std::int32_t s = bands[0] + bands[1] + bands[2] + bands[3];
    sum = s;
    // The products need 64 bits: 504 samples of 255 make each of them 16,517,390,400. The factor
    // is the real sample count, not the stride, so a codeword of equal samples has spread 0.
    spread = std::int64_t(kSamples) * q - std::int64_t(s) * s;
}

// Per-size work with the geometry fixed at compile time, so the row copies and
// sums are straight-line vector code.
template <int kWidth, int kHeight>
struct Layout {
    static constexpr int kSamples = kWidth * kHeight;

    // Source rows lie codebookWidth apart, while the destination rows follow one another without
    // gaps. Exactly kSamples values are written, so the slot's zero padding survives.
    static void gather(const Sample* src, int codebookWidth, Sample* dst) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) dst[y * kWidth + x] = src[y * codebookWidth + x];
    }
};

// Turns the run-time kind into a compile-time layout. The callable is instantiated for all three
// sizes and must return the same type for each.
template <class F>
decltype(auto) withLayout(BlockKind kind, F&& f) {
    switch (kind) {
        case BlockKind::Char8x8: return f(Layout<8, 8>{});
        case BlockKind::Block16x16: return f(Layout<16, 16>{});
        default: return f(Layout<24, 21>{});
    }
}

}  // namespace

PackedCodebook::PackedCodebook(BlockKind kind)
    : kind_(kind),
      samples_(geometry(kind).samples),
      stride_((geometry(kind).samples + 31) / 32 * 32),
      data_(std::size_t(kCodewordCount) * stride_, 0),
      sums_(kCodewordCount, 0),
      spread_(kCodewordCount, 0),
      keys_(kCodewordCount + 2),
      groups_(std::size_t(kCodewordCount) * stride_, 0),
      groupNorms_(std::size_t(kGroupCount) * normChunks(stride_) * kGroupWidth, 0),
      groupIndex_(kCodewordCount),
      groupLow_(kGroupCount + 2),
      groupHigh_(kGroupCount + 2),
      groupBands_(std::size_t(kGroupCount) * kBands * kGroupWidth, 0),
      bands_(std::size_t(kCodewordCount) * kBands, 0),
      norms_(std::size_t(kCodewordCount) * normChunks(stride_), 0) {
    // The sentinels let a walk step one place past either end and meet a sum farther off than any
    // real one, which is at most 504 * 255 = 128,520. Their index, 256, names no codeword.
    keys_.front() = CodewordKey{-kFarSum, kCodewordCount};
    keys_.back() = CodewordKey{kFarSum, kCodewordCount};
    // All sums are 0 at this point, so plain index order already is (sum, index) order.
    for (int i = 0; i < kCodewordCount; ++i) keys_[i + 1] = CodewordKey{0, i};
    groupLow_.front() = groupHigh_.front() = -kFarSum;
    groupLow_.back() = groupHigh_.back() = kFarSum;
    layLanes(0, kCodewordCount - 1);
}

// Expects the keys, samples, bands and norms to be current for the places first..last, both
// inclusive.
void PackedCodebook::layLanes(int first, int last) {
    const CodewordKey* keys = bySum();
    const int chunks = normChunks(stride_);
    for (int k = first; k <= last; ++k) {
        const int g = k / kGroupWidth, lane = k % kGroupWidth;
        const int i = keys[k].index;
        groupIndex_[k] = i;
        for (int b = 0; b < kBands; ++b) groupBands_[(g * kBands + b) * kGroupWidth + lane] = bands_[i * kBands + b];
        for (int h = 0; h < chunks; ++h) groupNorms_[(g * chunks + h) * kGroupWidth + lane] = norms_[i * chunks + h];
        const Sample* c = codeword(i);
        // Place 13 is lane 5 of group 1: with a stride of 64 its first pair goes to 512 + 10 =
        // 522, and its next pair 16 numbers later, to 538.
        std::int16_t* out = groups_.data() + std::size_t(g) * kGroupWidth * stride_ + lane * 2;
        for (int pair = 0; pair < stride_ / 2; ++pair) {
            out[pair * 2 * kGroupWidth] = c[2 * pair];
            out[pair * 2 * kGroupWidth + 1] = c[2 * pair + 1];
        }
    }
    // Keys ascend, so a group's first and last keys give its lowest and highest sums. The + 1
    // skips the sentinel in front.
    for (int g = first / kGroupWidth; g <= last / kGroupWidth; ++g) {
        groupLow_[g + 1] = keys[g * kGroupWidth].sum;
        groupHigh_[g + 1] = keys[g * kGroupWidth + kGroupWidth - 1].sum;
    }
}

// Whole groups, pair by pair: each step of a group is written in one piece.
void PackedCodebook::layGroups(int first, int last) {
    const CodewordKey* keys = bySum();
    const int chunks = normChunks(stride_);
    for (int g = first; g <= last; ++g) {
        const Sample* c[kGroupWidth];
        for (int lane = 0; lane < kGroupWidth; ++lane) {
            const int i = keys[g * kGroupWidth + lane].index;
            groupIndex_[g * kGroupWidth + lane] = i;
            c[lane] = codeword(i);
            for (int b = 0; b < kBands; ++b) groupBands_[(g * kBands + b) * kGroupWidth + lane] = bands_[i * kBands + b];
            for (int h = 0; h < chunks; ++h) groupNorms_[(g * chunks + h) * kGroupWidth + lane] = norms_[i * chunks + h];
        }
        std::int16_t* out = groups_.data() + std::size_t(g) * kGroupWidth * stride_;
#if defined(__SSE2__)
        // Eight pairs at a time: an 8 x 8 transpose of the lanes' 16-bit pairs,
        // then each step widened to 16 bits per sample.
        for (int at = 0; at < stride_; at += 16) {
            __m128i r[kGroupWidth];
            for (int lane = 0; lane < kGroupWidth; ++lane)
                r[lane] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c[lane] + at));
            // Unpacking in 16-bit units keeps each two-sample pair together while the lanes are
            // interleaved.
            const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
            const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
            const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
            const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
            const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
            const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
            const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
            const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
            // steps[k] now holds pair k of this pass for lanes 0 to 7 in order, still as bytes.
            const __m128i steps[8] = {_mm_unpacklo_epi64(b0, b4), _mm_unpackhi_epi64(b0, b4),
                                      _mm_unpacklo_epi64(b1, b5), _mm_unpackhi_epi64(b1, b5),
                                      _mm_unpacklo_epi64(b2, b6), _mm_unpackhi_epi64(b2, b6),
                                      _mm_unpacklo_epi64(b3, b7), _mm_unpackhi_epi64(b3, b7)};
            const __m128i zero = _mm_setzero_si128();
            for (int k = 0; k < 8; ++k, out += 2 * kGroupWidth) {
                // Interleaving with zero bytes widens the samples unsigned, so 255 stays 255.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(steps[k], zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(steps[k], zero));
            }
        }
#else
        for (int pair = 0; pair < stride_ / 2; ++pair, out += 2 * kGroupWidth)
            for (int lane = 0; lane < kGroupWidth; ++lane) {
                out[2 * lane] = c[lane][2 * pair];
                out[2 * lane + 1] = c[lane][2 * pair + 1];
            }
#endif
        groupLow_[g + 1] = keys[g * kGroupWidth].sum;
        groupHigh_[g + 1] = keys[g * kGroupWidth + kGroupWidth - 1].sum;
    }
}

// Leaves the keys and groups stale; the caller has to bring them in line afterwards.
void PackedCodebook::refreshStatistics(int i) {
    withLayout(kind_, [&](auto layout) {
        statisticsOf<decltype(layout)::kSamples>(codeword(i), sums_[i], spread_[i], bands_.data() + i * kBands,
                                                 norms_.data() + i * normChunks(stride_));
    });
}

void PackedCodebook::pack(const std::vector<Sample>& picture) {
    const BlockGeometry& g = geometry(kind_);
    withLayout(kind_, [&](auto layout) {
        using L = decltype(layout);
        for (int i = 0; i < kCodewordCount; ++i) {
            Sample* dst = data_.data() + std::size_t(i) * stride_;
            L::gather(picture.data() + g.codewordBase(i), g.codebookWidth, dst);
            statisticsOf<L::kSamples>(dst, sums_[i], spread_[i], bands_.data() + i * kBands,
                                      norms_.data() + i * normChunks(stride_));
        }
    });
    // Sort (sum, index) as one 64-bit number: cheaper than comparing pairs.
    std::int64_t order[kCodewordCount];
    // With sum 1000 and index 7 the number is 256,007, whose remainder by 256 gives back 7. Sums
    // are never negative, so the remainder is always a valid index.
    for (int i = 0; i < kCodewordCount; ++i) order[i] = std::int64_t(sums_[i]) * kCodewordCount + i;
    std::sort(order, order + kCodewordCount);
    for (int k = 0; k < kCodewordCount; ++k) {
        const int i = int(order[k] % kCodewordCount);
        keys_[k + 1] = CodewordKey{sums_[i], i};
    }
    layGroups(0, kGroupCount - 1);
}

void PackedCodebook::update(int i, const Sample* block) {
    // Taken before the statistics are refreshed: afterwards the old sum is gone and the key's
    // place could not be found.
    const CodewordKey old{sums_[i], i};
    std::copy_n(block, samples_, data_.data() + std::size_t(i) * stride_);
    refreshStatistics(i);
    const CodewordKey now{sums_[i], i};
    // Move codeword i's key from its old place to its new one, keeping the order.
    const auto first = keys_.begin() + 1, last = keys_.end() - 1;
    auto from = std::lower_bound(first, last, old, keyLess);
    // Searched while the old key is still in the list, so a place beyond it counts one too many.
    auto to = std::lower_bound(first, last, now, keyLess);
    int lo = int(from - first), hi = int(to - first);
    if (to > from) {
        // Moving from place 10 to an insertion point of 15 shifts keys 11..14 down by one and puts
        // the new key at 14, so lanes 10..14 are re-laid.
        std::rotate(from, from + 1, to);  // `to` counted the old key, so it lands one before
        *(to - 1) = now;
        hi -= 1;
    } else {
        // Moving from place 10 to 6 shifts keys 6..9 up by one. If the place is unchanged the
        // rotation does nothing, but that one lane is still re-laid because its samples are new.
        std::rotate(to, from, from + 1);
        *to = now;
        // Here the new place is the lower end of the range, and layLanes needs its bounds
        // ascending.
        std::swap(lo, hi);
    }
    // Every key between the old and the new place moved by one: re-lay those lanes.
    layLanes(lo, hi);
}

const PackedCodebook& PackedForThisThread(BlockKind kind, const std::vector<Sample>& codebookPicture) {
    // pack rewrites everything but the slot padding, which stays zero. Each
    // kind is made on its first use: a run in one block size never pays for
    // the others' (together 0.4 MB to zero).
    thread_local std::optional<PackedCodebook> perKind[kBlockKindCount];
    std::optional<PackedCodebook>& cb = perKind[index(kind)];
    if (!cb) cb.emplace(kind);
    // Runs on every call, since nothing records which picture the kept object was last packed
    // from.
    cb->pack(codebookPicture);
    return *cb;
}

}  // namespace vz
