#include "training/search/packed_codebook.h"

#include <numeric>

namespace vz {

PackedCodebook::PackedCodebook(BlockKind kind)
    : kind_(kind),
      samples_(geometry(kind).samples),
      stride_((geometry(kind).samples + 31) / 32 * 32),
      data_(std::size_t(kCodewordCount) * stride_, 0),
      sums_(kCodewordCount, 0) {}

void PackedCodebook::pack(const std::vector<Sample>& picture) {
    const BlockGeometry& g = geometry(kind_);
    for (int i = 0; i < kCodewordCount; ++i) {
        Sample* dst = data_.data() + std::size_t(i) * stride_;
        const Sample* src = picture.data() + g.codewordBase(i);
        int s = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const Sample v = src[y * g.codebookWidth + x];
                dst[y * g.width + x] = v;
                s += v;
            }
        sums_[i] = s;
    }
}

void PackedCodebook::update(int i, const Sample* block) {
    Sample* dst = data_.data() + std::size_t(i) * stride_;
    int s = 0;
    for (int n = 0; n < samples_; ++n) {
        dst[n] = block[n];
        s += block[n];
    }
    sums_[i] = s;
}

}  // namespace vz
