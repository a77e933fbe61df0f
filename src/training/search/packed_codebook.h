#pragma once
// The codebook repacked for searching: each codeword's samples contiguous, in
// WorkBlock order. The codebook picture stays the stored form; this is a cache
// that callers rebuild (pack) or patch (update) when codewords change.
#include <vector>

#include "workspace/block_geometry.h"
#include "workspace/workspace.h"

namespace vz {

class PackedCodebook {
public:
    explicit PackedCodebook(BlockKind kind);
    PackedCodebook(BlockKind kind, const std::vector<Sample>& codebookPicture) : PackedCodebook(kind) {
        pack(codebookPicture);
    }

    void pack(const std::vector<Sample>& codebookPicture);
    void update(int i, const Sample* block);  // codeword i now holds `block`

    BlockKind kind() const { return kind_; }
    int samples() const { return samples_; }
    int stride() const { return stride_; }  // samples per codeword slot (padded)
    const Sample* codeword(int i) const { return data_.data() + std::size_t(i) * stride_; }
    int sum(int i) const { return sums_[i]; }  // sample sum of codeword i

private:
    BlockKind kind_;
    int samples_;
    int stride_;
    std::vector<Sample> data_;
    std::vector<int> sums_;
};

}  // namespace vz
