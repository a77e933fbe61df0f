// Portable kernels: plain loops that the compiler vectorises for the baseline
// instruction set. The reference for every other instruction set.
#include "training/search/simd_impl/nearest_walk.h"
#include "training/search/simd_impl/search_kernels.h"

namespace vz::simd {
namespace {

// Keeps one block as zero-padded bytes with its band sums and chunk squares, all computed once in
// the constructor, and measures codewords against them. Since kGrouped is false, searchNearest
// goes through distanceBelow by scan or walk, and within KernelEntryPoints only bruteForceNearest
// reaches tryGroup, with mayStop false.
template <int kSamplesT>
class GenericBlock {
public:
    static constexpr int kSamples = kSamplesT;
    static constexpr int kStride = paddedLength(kSamples);
    // Plain loops do not vectorise the grouped form well: codeword by codeword is faster here.
    static constexpr bool kGrouped = false;

    explicit GenericBlock(const std::uint8_t* samples) {
        // Later loops run to kStride, so the tail must hold zeros: 504 samples are padded to 512.
        for (int k = 0; k < kStride; ++k) samples_[k] = k < kSamples ? samples[k] : 0;
        bandSums<kStride>(samples_, bands_);
        chunkSquares<kStride>(samples_, chunkNorms_);
    }

    BlockStatistics statistics() const {
        std::int64_t s = 0, q = 0;
        for (int k = 0; k < kSamples; ++k) {
            s += samples_[k];
            q += int(samples_[k]) * int(samples_[k]);
        }
        // Needs 64 bits: kSamples * q can reach 504 * 504 * 255^2, about 1.65e10. A flat block
        // gives 0.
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
            // A partial sum only grows, so one at or above the threshold already proves the
            // codeword cannot win; callers just test d < t.
            if (total >= threshold) return total;
        }
        return total;
    }

    void tryGroup(const CodebookView& v, int g, int limit, Best& best, bool mayStop = true) const {
        const std::int16_t* group = v.groups + std::int64_t(g) * kGroupWidth * kStride;
        const std::int32_t* indexes = v.groupIndex + g * kGroupWidth;
        if (mayStop) {
            // With bands of 16 samples and a best distance of 100 the slack is 1600; band
            // differences 30, 20, 20, 10 give 1800, so that lane is out.
            const std::uint32_t slack = bandSlack<kStride>(best.distance);
            const std::int32_t* bands = v.groupBands + g * kBands * kGroupWidth;
            bool hopeless = true;
            for (int lane = 0; lane < kGroupWidth; ++lane) {
                std::uint32_t bound = 0;
                for (int b = 0; b < kBands; ++b) {
                    const std::int64_t d = bands_[b] - bands[b * kGroupWidth + lane];
                    bound += std::uint32_t(d * d);
                }
                // Strictly greater, because a lane that ties may still win on its lower index.
                hopeless &= bound > slack || indexes[lane] > limit;
            }
            if (hopeless) return;
        }
        const std::int32_t* norms = v.groupNorms + g * kChunks * kGroupWidth;
        std::int32_t partial[kGroupWidth] = {};  // D over the chunks so far: a lower bound of D
        for (int h = 0; h < kChunks; ++h) {
            std::int32_t dot[kGroupWidth] = {};
            for (int k = h * kStepsPerChunk; k < (h + 1) * kStepsPerChunk; ++k) {
                const int b0 = samples_[2 * k], b1 = samples_[2 * k + 1];
                // Each step stores one sample pair per lane: for k = 3, lane 5 reads group[58] and
                // group[59], its samples 6 and 7.
                const std::int16_t* c = group + k * 2 * kGroupWidth;
                for (int lane = 0; lane < kGroupWidth; ++lane) dot[lane] += c[2 * lane] * b0 + c[2 * lane + 1] * b1;
            }
            bool hopeless = true;
            for (int lane = 0; lane < kGroupWidth; ++lane) {
                // |b|^2 + |c|^2 - 2 b.c over this chunk: b = (3, 5), c = (1, 2) gives 34 + 5 - 26
                // = 13. It is never negative, so partial never shrinks.
                partial[lane] += chunkNorms_[h] + norms[h * kGroupWidth + lane] - 2 * dot[lane];
                hopeless &= partial[lane] > best.distance || indexes[lane] > limit;
            }
            if (mayStop && hopeless) return;
        }
        // offer settles ties by index, so lane order does not matter.
        for (int lane = 0; lane < kGroupWidth; ++lane)
            if (indexes[lane] <= limit) best.offer(partial[lane], indexes[lane]);
    }

private:
    alignas(32) std::uint8_t samples_[kStride];
    static constexpr int kChunks = normChunks(kStride);
    static constexpr int kStepsPerChunk = (kStride < kNormChunk ? kStride : kNormChunk) / 2;
    std::int32_t bands_[kBands];
    std::int32_t chunkNorms_[kChunks];  // sum of squares per chunk
};

using Entry = KernelEntryPoints<GenericBlock>;
constexpr SearchKernels kGeneric{"generic", Entry::squaredDistance, Entry::findNearest, Entry::bruteForceNearest};

}  // namespace

// The table has static storage, so the reference stays valid for the whole run.
const SearchKernels& GenericSearchKernels() { return kGeneric; }

}  // namespace vz::simd
