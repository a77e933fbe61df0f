// Portable kernels: plain loops that the compiler vectorises for the baseline
// instruction set. The reference for every other instruction set.
#include "training/search/simd_impl/nearest_walk.h"
#include "training/search/simd_impl/search_kernels.h"

namespace vz::simd {
namespace {

template <int kSamplesT>
class GenericBlock {
public:
    static constexpr int kSamples = kSamplesT;
    static constexpr int kStride = paddedLength(kSamples);

    explicit GenericBlock(const std::uint8_t* samples) {
        for (int k = 0; k < kStride; ++k) samples_[k] = k < kSamples ? samples[k] : 0;
    }

    BlockStatistics statistics() const {
        std::int64_t s = 0, q = 0;
        for (int k = 0; k < kSamples; ++k) {
            s += samples_[k];
            q += int(samples_[k]) * int(samples_[k]);
        }
        return BlockStatistics{s, kSamples * q - s * s};
    }

    int distanceBelow(const std::uint8_t* codeword, int threshold) const {
        constexpr int kCheckEvery = kStride < 128 ? kStride : 128;  // samples between threshold checks
        int total = 0;
        for (int start = 0; start < kStride; start += kCheckEvery) {
            int part = 0;
            for (int k = start; k < start + kCheckEvery; ++k) {
                const int diff = int(samples_[k]) - int(codeword[k]);
                part += diff * diff;
            }
            total += part;
            if (total >= threshold) return total;
        }
        return total;
    }

private:
    alignas(32) std::uint8_t samples_[kStride];
};

int genericFindNearest(const std::uint8_t* block, const CodebookView& v, int limit) {
    switch (v.samples) {
        case 64: return searchNearest<GenericBlock<64>, false>(block, v, limit);
        case 256: return searchNearest<GenericBlock<256>, true>(block, v, limit);
        default: return searchNearest<GenericBlock<504>, true>(block, v, limit);
    }
}

int genericSquaredDistance(const std::uint8_t* block, const CodebookView& v, int i) {
    switch (v.samples) {
        case 64: return exactDistance<GenericBlock<64>>(block, v, i);
        case 256: return exactDistance<GenericBlock<256>>(block, v, i);
        default: return exactDistance<GenericBlock<504>>(block, v, i);
    }
}

constexpr SearchKernels kGeneric{"generic", genericSquaredDistance, genericFindNearest};

}  // namespace

const SearchKernels& GenericSearchKernels() { return kGeneric; }

}  // namespace vz::simd
