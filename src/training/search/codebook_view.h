#pragma once
// Plain-data view of a packed codebook, handed to the distance kernels. The
// kernels are compiled once per instruction set, so this header stays free of
// the standard library: nothing inline from it can end up shared between
// translation units built with different instruction sets.
#include <cstdint>

namespace vz {

// One codeword's sample sum and index; the codebook keeps all 256 sorted by
// (sum, index) so a search can start at the codewords whose sum is closest.
// Farther from any block's sum (0..504 * 255) than sqrt(samples * any distance).
inline constexpr std::int32_t kFarSum = 1 << 28;

struct CodewordKey {
    std::int32_t sum;
    std::int32_t index;
};

// The codewords in sum order, eight at a time side by side, so that one vector
// register holds the same samples of eight codewords: group g holds the
// codewords at sum-order positions 8g..8g+7. Within a group the samples come in
// pairs: step k holds, for each of the 8 codewords in turn, its samples 2k and
// 2k+1 as 16-bit numbers (16 numbers per step, stride / 2 steps, zero padding
// after `samples`). A group is measured as D = |b|^2 + |c|^2 - 2 b.c, so it
// also keeps each codeword's sum of squares, per chunk of kNormChunk samples:
// the partial form of D over the first chunks is a lower bound of D.
inline constexpr int kGroupWidth = 8;
inline constexpr int kGroupCount = 256 / kGroupWidth;
inline constexpr int kNormChunk = 64;
constexpr int normChunks(int stride) { return (stride + kNormChunk - 1) / kNormChunk; }
// Each codeword's padded samples (WorkBlock order) cut into four equal runs of
// stride / 4: bands of rows. Their sums bound a distance more tightly than the
// whole sum does: (stride / 4) * D >= sum over the bands of (Sa - Sb)^2.
inline constexpr int kBands = 4;

struct CodebookView {
    const std::uint8_t* data;   // codeword i at data + i * stride, zero padding after `samples`
    int samples;                // 64, 256 or 504
    int stride;                 // 64, 256 or 512: multiple of 32
    const std::int32_t* sums;   // sample sum of codeword i
    const std::int64_t* spread;  // samples * (sum of squares) - sum^2 of codeword i (>= 0)
    const CodewordKey* bySum;   // all 256 codewords, ascending by (sum, index);
                                // bySum[-1] and bySum[256] are sentinels (sum -+kFarSum)
    const std::int16_t* groups;        // kGroupCount groups of kGroupWidth * stride samples, as above
    const std::int32_t* groupNorms;    // group g, chunk h, lane l at (g * normChunks(stride) + h) * 8 + l
    const std::int32_t* groupIndex;    // codeword index of each lane: bySum[k].index at k
    const std::int32_t* groupLowSum;   // smallest sum in group g; [-1] is -kFarSum, [32] +kFarSum
    const std::int32_t* groupHighSum;  // largest sum in group g; [-1] is -kFarSum, [32] +kFarSum
    const std::int32_t* groupBands;    // band sums: group g, band b, lane l at (g * kBands + b) * 8 + l
};

}  // namespace vz
