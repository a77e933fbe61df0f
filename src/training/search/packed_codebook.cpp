#include "training/search/packed_codebook.h"

#include <algorithm>

namespace vz {

namespace {

bool keyLess(const CodewordKey& a, const CodewordKey& b) {
    return a.sum != b.sum ? a.sum < b.sum : a.index < b.index;
}

}  // namespace

PackedCodebook::PackedCodebook(BlockKind kind)
    : kind_(kind),
      samples_(geometry(kind).samples),
      stride_((geometry(kind).samples + 31) / 32 * 32),
      data_(std::size_t(kCodewordCount) * stride_, 0),
      sums_(kCodewordCount, 0),
      spread_(kCodewordCount, 0),
      keys_(kCodewordCount + 2) {
    keys_.front() = CodewordKey{-kFarSum, kCodewordCount};
    keys_.back() = CodewordKey{kFarSum, kCodewordCount};
    for (int i = 0; i < kCodewordCount; ++i) keys_[i + 1] = CodewordKey{0, i};
}

void PackedCodebook::refreshStatistics(int i) {
    const Sample* c = codeword(i);
    std::int64_t s = 0, q = 0;
    for (int n = 0; n < samples_; ++n) {
        s += c[n];
        q += int(c[n]) * int(c[n]);
    }
    sums_[i] = int(s);
    spread_[i] = samples_ * q - s * s;
}

void PackedCodebook::pack(const std::vector<Sample>& picture) {
    const BlockGeometry& g = geometry(kind_);
    for (int i = 0; i < kCodewordCount; ++i) {
        Sample* dst = data_.data() + std::size_t(i) * stride_;
        const Sample* src = picture.data() + g.codewordBase(i);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) dst[y * g.width + x] = src[y * g.codebookWidth + x];
        refreshStatistics(i);
        keys_[i + 1] = CodewordKey{sums_[i], i};
    }
    std::sort(keys_.begin() + 1, keys_.end() - 1, keyLess);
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
    if (to > from) {
        std::rotate(from, from + 1, to);  // `to` counted the old key, so it lands one before
        *(to - 1) = now;
    } else {
        std::rotate(to, from, from + 1);
        *to = now;
    }
}

}  // namespace vz
