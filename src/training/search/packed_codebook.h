#pragma once
// The codebook repacked for searching: each codeword's samples contiguous, in
// WorkBlock order. The codebook picture stays the stored form; this is a cache
// that callers rebuild (pack) or patch (update) when codewords change.
//
// Besides the samples it keeps what the fast search prunes with: each
// codeword's sample sum, its spread (samples * sum of squares - sum^2) and the
// codewords ordered by sum. The slot padding after `samples` is always zero,
// so kernels may run over whole strides.
#include <vector>

#include "training/search/codebook_view.h"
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

    // samples * (sum of squared samples) - sum^2 of codeword i: samples^2 times its variance.
    std::int64_t spread(int i) const { return spread_[i]; }
    // All 256 codewords ascending by (sum, index): entries 0..255. Entries -1
    // and 256 are sentinels whose sums lie far outside any block's sum.
    const CodewordKey* bySum() const { return keys_.data() + 1; }
    // The plain-data form the search kernels read; valid until the next pack/update.
    CodebookView view() const {
        return CodebookView{data_.data(),       samples_,           stride_,
                            sums_.data(),       spread_.data(),     bySum(),
                            groups_.data(),     groupNorms_.data(), groupIndex_.data(),
                            groupLow_.data() + 1, groupHigh_.data() + 1, groupBands_.data()};
    }
    // Sample s of the codeword at sum-order position k, read from the grouped copy.
    int groupedSample(int k, int s) const {
        return groups_[std::size_t(k / kGroupWidth) * kGroupWidth * stride_ + (s / 2) * 2 * kGroupWidth +
                       (k % kGroupWidth) * 2 + s % 2];
    }

private:
    void refreshStatistics(int i);  // sum and spread of codeword i from its samples
    void layGroups(int first, int last);  // rebuilds groups first..last from the keys and samples
    void layLanes(int first, int last);   // the same for sum-order places first..last

    BlockKind kind_;
    int samples_;
    int stride_;
    std::vector<Sample> data_;
    std::vector<int> sums_;
    std::vector<std::int64_t> spread_;
    std::vector<CodewordKey> keys_;  // sentinel, 256 keys by (sum, index), sentinel
    std::vector<std::int16_t> groups_;
    std::vector<std::int32_t> groupNorms_;
    std::vector<std::int32_t> groupIndex_;
    std::vector<std::int32_t> groupLow_, groupHigh_;  // sentinel, 32 groups, sentinel
    std::vector<std::int32_t> groupBands_;
    std::vector<std::int32_t> bands_, norms_;  // per codeword: band sums, chunk sums of squares
};

// The calling thread's packed copy of `codebookPicture` for `kind`, packed
// afresh on every call. An encode packs the whole codebook each time; a fresh
// PackedCodebook would allocate, zero and fault in up to 0.4 MB first, which
// costs a 24x21 encode about as much as its search. The reference stays valid
// until this thread asks again for the same kind, so a caller must not hold it
// across anything that may ask too.
const PackedCodebook& PackedForThisThread(BlockKind kind, const std::vector<Sample>& codebookPicture);

}  // namespace vz
