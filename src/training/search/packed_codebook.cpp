#include "training/search/packed_codebook.h"

#include <algorithm>

namespace vz {

namespace {

bool keyLess(const CodewordKey& a, const CodewordKey& b) {
    return a.sum != b.sum ? a.sum < b.sum : a.index < b.index;
}

// Sample sum and spread (n * sum of squares - sum^2) of n samples. The 32-bit
// sums vectorise and cannot overflow: 504 * 255^2 = 32,772,600.
template <int kSamples>
void statisticsOf(const Sample* c, int& sum, std::int64_t& spread) {
    std::int32_t s = 0, q = 0;
    for (int n = 0; n < kSamples; ++n) {
        s += c[n];
        q += int(c[n]) * int(c[n]);
    }
    sum = s;
    spread = std::int64_t(kSamples) * q - std::int64_t(s) * s;
}

// Per-size work with the geometry fixed at compile time, so the row copies and
// sums are straight-line vector code.
template <int kWidth, int kHeight>
struct Layout {
    static constexpr int kSamples = kWidth * kHeight;

    static void gather(const Sample* src, int codebookWidth, Sample* dst) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) dst[y * kWidth + x] = src[y * codebookWidth + x];
    }
};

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
      groupBands_(std::size_t(kGroupCount) * kBands * kGroupWidth, 0) {
    keys_.front() = CodewordKey{-kFarSum, kCodewordCount};
    keys_.back() = CodewordKey{kFarSum, kCodewordCount};
    for (int i = 0; i < kCodewordCount; ++i) keys_[i + 1] = CodewordKey{0, i};
    groupLow_.front() = groupHigh_.front() = -kFarSum;
    groupLow_.back() = groupHigh_.back() = kFarSum;
    layGroups(0, kGroupCount - 1);
}

void PackedCodebook::layGroups(int first, int last) {
    const CodewordKey* keys = bySum();
    for (int g = first; g <= last; ++g) {
        std::int16_t* out = groups_.data() + std::size_t(g) * kGroupWidth * stride_;
        for (int lane = 0; lane < kGroupWidth; ++lane) {
            const int i = keys[g * kGroupWidth + lane].index;
            groupIndex_[g * kGroupWidth + lane] = i;
            const Sample* c = codeword(i);
            const int bandLength = stride_ / kBands;  // over the zero padding too
            for (int b = 0; b < kBands; ++b) {
                int sum = 0;
                for (int s = b * bandLength; s < (b + 1) * bandLength; ++s) sum += c[s];
                groupBands_[(g * kBands + b) * kGroupWidth + lane] = sum;
            }
            for (int h = 0; h < normChunks(stride_); ++h) {
                int norm = 0;
                for (int s = h * kNormChunk; s < std::min(stride_, (h + 1) * kNormChunk); ++s) norm += int(c[s]) * c[s];
                groupNorms_[(g * normChunks(stride_) + h) * kGroupWidth + lane] = norm;
            }
            for (int pair = 0; pair < stride_ / 2; ++pair) {
                out[pair * 2 * kGroupWidth + lane * 2] = c[2 * pair];
                out[pair * 2 * kGroupWidth + lane * 2 + 1] = c[2 * pair + 1];
            }
        }
        groupLow_[g + 1] = keys[g * kGroupWidth].sum;
        groupHigh_[g + 1] = keys[g * kGroupWidth + kGroupWidth - 1].sum;
    }
}

void PackedCodebook::refreshStatistics(int i) {
    withLayout(kind_, [&](auto layout) {
        statisticsOf<decltype(layout)::kSamples>(codeword(i), sums_[i], spread_[i]);
    });
}

void PackedCodebook::pack(const std::vector<Sample>& picture) {
    const BlockGeometry& g = geometry(kind_);
    withLayout(kind_, [&](auto layout) {
        using L = decltype(layout);
        for (int i = 0; i < kCodewordCount; ++i) {
            Sample* dst = data_.data() + std::size_t(i) * stride_;
            L::gather(picture.data() + g.codewordBase(i), g.codebookWidth, dst);
            statisticsOf<L::kSamples>(dst, sums_[i], spread_[i]);
        }
    });
    // Sort (sum, index) as one 64-bit number: cheaper than comparing pairs.
    std::int64_t order[kCodewordCount];
    for (int i = 0; i < kCodewordCount; ++i) order[i] = std::int64_t(sums_[i]) * kCodewordCount + i;
    std::sort(order, order + kCodewordCount);
    for (int k = 0; k < kCodewordCount; ++k) {
        const int i = int(order[k] % kCodewordCount);
        keys_[k + 1] = CodewordKey{sums_[i], i};
    }
    layGroups(0, kGroupCount - 1);
}

void PackedCodebook::update(int i, const Sample* block) {
    const CodewordKey old{sums_[i], i};
    std::copy_n(block, samples_, data_.data() + std::size_t(i) * stride_);
    refreshStatistics(i);
    const CodewordKey now{sums_[i], i};
    // Move codeword i's key from its old place to its new one, keeping the order.
    const auto first = keys_.begin() + 1, last = keys_.end() - 1;
    auto from = std::lower_bound(first, last, old, keyLess);
    auto to = std::lower_bound(first, last, now, keyLess);
    int lo = int(from - first), hi = int(to - first);
    if (to > from) {
        std::rotate(from, from + 1, to);  // `to` counted the old key, so it lands one before
        *(to - 1) = now;
        hi -= 1;
    } else {
        std::rotate(to, from, from + 1);
        *to = now;
        std::swap(lo, hi);
    }
    // Every key between the old and the new place moved by one: re-lay those groups.
    layGroups(lo / kGroupWidth, hi / kGroupWidth);
}

}  // namespace vz
