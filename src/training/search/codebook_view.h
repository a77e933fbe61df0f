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

struct CodebookView {
    const std::uint8_t* data;   // codeword i at data + i * stride, zero padding after `samples`
    int samples;                // 64, 256 or 504
    int stride;                 // 64, 256 or 512: multiple of 32
    const std::int32_t* sums;   // sample sum of codeword i
    const std::int64_t* spread;  // samples * (sum of squares) - sum^2 of codeword i (>= 0)
    const CodewordKey* bySum;   // all 256 codewords, ascending by (sum, index);
                                // bySum[-1] and bySum[256] are sentinels (sum -+kFarSum)
};

}  // namespace vz
