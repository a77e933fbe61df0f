#pragma once
// The exact nearest-codeword search shared by every instruction set. Each
// kernel file includes this and instantiates it with its own block type, which
// provides the arithmetic on one block of kSamples samples:
//
//   explicit Block(const std::uint8_t* samples);   // reads exactly kSamples samples
//   BlockStatistics statistics() const;            // sample sum and spread
//   int distanceBelow(const std::uint8_t* codeword, int threshold) const;
//       // the exact distance when it is below `threshold`, otherwise any value >= threshold
//   static constexpr bool kGrouped;  // searches group by group (tryGroup), else codeword by codeword
//   void tryGroup(const CodebookView& v, int g, int limit, Best& best, bool mayStop = true) const;
//       // the eight codewords of group g (CodebookView::groups) whose indexes
//       // are at most `limit` against the best so far: afterwards `best` is the
//       // smallest (distance, index) of both. With mayStop it may skip the group
//       // once its band sums or partial distances show that no lane can win.
//
// Everything here has internal linkage (unnamed namespace) and uses no standard
// library code, so the copies compiled for different instruction sets never mix.
//
// Why it is exact. A codeword i can replace the best so far (bestD, bestI) only
// if its distance D satisfies D < t with t = bestD + (i < bestI ? 1 : 0): the
// lowest index wins ties, whatever order the codewords are visited in. Two lower
// bounds on D decide most codewords without computing D (both by Cauchy-Schwarz,
// both compared in exact integers, n = samples, S = sample sum):
//   n * D >= (Sa - Sb)^2                                   (sums)
//   n * D >= (Sa - Sb)^2 + (sqrt(Va) - sqrt(Vb))^2,  V = n * sum of squares - S^2
// The codewords are visited by growing |Sa - Sb| (the list sorted by sum, walked
// outwards from Sa in both directions), so once (Sa - Sb)^2 > n * bestD no later
// codeword can win and the walk ends. Distances themselves stop early once the
// partial sum reaches t.
#include <cstdint>

#include "training/search/codebook_view.h"

namespace vz::simd {
namespace {

constexpr int kCodewords = 256;
constexpr int kUnreached = 1 << 30;  // above any distance (504 * 255^2 = 32,772,600)
// Below this limit a plain scan in index order beats the walk, which has to
// step over the keys above the limit (measured: the two meet between limits 64
// and 96 for all three sizes).
constexpr int kScanBelowLimit = 80;

constexpr int paddedLength(int samples) { return (samples + 31) / 32 * 32; }

// Sums of the kBands bands of a block's samples padded to kStride.
template <int kStride>
void bandSums(const std::uint8_t* samples, std::int32_t* out) {
    constexpr int kLength = kStride / kBands;
    for (int b = 0; b < kBands; ++b) {
        std::int32_t sum = 0;
        for (int s = b * kLength; s < (b + 1) * kLength; ++s) sum += samples[s];
        out[b] = sum;
    }
}

// Sums of squares of each kNormChunk chunk of a padded block.
template <int kStride>
void chunkSquares(const std::uint8_t* samples, std::int32_t* out) {
    for (int h = 0; h < normChunks(kStride); ++h) {
        std::int32_t sum = 0;
        for (int s = h * kNormChunk; s < (h + 1) * kNormChunk && s < kStride; ++s) sum += int(samples[s]) * samples[s];
        out[h] = sum;
    }
}

// band length * best distance, the largest band-sum bound a lane may have and
// still win or tie; capped to what 32-bit unsigned lanes compare against (the
// bound itself stays below 4 * (128 * 255)^2 < 2^32; a band of 24x21 holds
// at most 128 samples, the last one 120 and 8 zeros of padding).
template <int kStride>
std::uint32_t bandSlack(int bestDistance) {
    const std::int64_t slack = std::int64_t(kStride / kBands) * bestDistance;
    return slack < 0xFFFFFFFFll ? std::uint32_t(slack) : 0xFFFFFFFFu;
}

struct BlockStatistics {
    std::int64_t sum = 0;
    std::int64_t spread = 0;  // n * sum of squares - sum^2
};

// True when n * D > slack for certain: the spread bound
// d2 + (sqrt(va) - sqrt(vb))^2 > slack, rewritten without roots as
// L = d2 + va + vb - slack > 2 sqrt(va * vb), i.e. L > 0 and L^2 > 4 va vb.
inline bool spreadExcludes(std::int64_t d2, std::int64_t va, std::int64_t vb, std::int64_t slack) {
    const std::int64_t l = d2 + va + vb - slack;
    if (l <= 0) return false;
    return static_cast<__int128>(l) * l > 4 * (static_cast<__int128>(va) * vb);
}

// mask ? a : b for a mask of all ones or all zeros, written so that it stays branch-free.
template <class T>
inline T select(T mask, T a, T b) {
    return b ^ ((a ^ b) & mask);
}

// The best (distance, index) so far.
struct Best {
    int distance = kUnreached;
    int index = kCodewords;

    // Distances below this threshold replace the best (the tie-break on the index built in).
    int thresholdFor(int i) const { return distance + (i < index ? 1 : 0); }
    // The smaller (distance, index) of this and (d, i).
    void offer(int d, int i) {
        if (d < distance || (d == distance && i < index)) {
            distance = d;
            index = i;
        }
    }
};

// Tries codeword i, with d2 = (block sum - codeword sum)^2: prunes it by the
// bounds or measures it, keeping the best.
template <class Block, bool kUseSpread>
inline void tryCodeword(const Block& block, const BlockStatistics& st, const CodebookView& v, int i,
                        std::int64_t d2, Best& best) {
    const int t = best.thresholdFor(i);
    const std::int64_t slack = std::int64_t(Block::kSamples) * (t - 1);  // wins only if n * D <= slack
    if (d2 > slack) return;
    if (kUseSpread && spreadExcludes(d2, st.spread, v.spread[i], slack)) return;
    const int d = block.distanceBelow(v.data + std::int64_t(i) * Block::kStride, t);
    // Whether it wins is hard to predict: select by mask rather than branch.
    const int wins = -int(d < t);
    best.distance = select(wins, d, best.distance);
    best.index = select(wins, i, best.index);
}

// Codewords 0..limit in index order (small limits).
template <class Block, bool kUseSpread>
int scanNearest(const Block& block, const BlockStatistics& st, const CodebookView& v, int limit, Best best) {
    for (int i = 0; i <= limit; ++i) {
        const std::int64_t d = st.sum - v.sums[i];
        tryCodeword<Block, kUseSpread>(block, st, v, i, d * d, best);
    }
    return best.index;
}

// Codewords one at a time by growing |sum difference|, skipping those above
// the limit (for kernels without a grouped form).
template <class Block, bool kUseSpread>
int walkNearest(const Block& block, const BlockStatistics& st, const CodebookView& v, int limit, Best best) {
    const CodewordKey* keys = v.bySum;
    // First key whose sum is >= the block's sum (branch-free lower bound over 256 keys).
    const CodewordKey* base = keys;
    for (int len = kCodewords; len > 1; len -= len / 2) base = base[len / 2 - 1].sum < st.sum ? base + len / 2 : base;
    int up = int(base - keys) + (base->sum < st.sum ? 1 : 0);  // next key upwards
    int down = up - 1;                                          // next key downwards
    // keys[-1] and keys[256] are sentinels far away: the walk ends before passing them.
    constexpr std::int64_t n = Block::kSamples;
    for (;;) {
        const std::int64_t dDown = st.sum - keys[down].sum;
        const std::int64_t dUp = keys[up].sum - st.sum;
        // Either side is as likely: step by mask rather than branch.
        const int goDown = -int(dDown <= dUp);
        const std::int64_t d = select(std::int64_t(goDown), dDown, dUp);
        const int k = select(goDown, down, up);
        down += goDown;
        up += 1 + goDown;
        const std::int64_t d2 = d * d;
        // d is the smaller of the two sides, so every later key is as far at least.
        if (d2 > n * best.distance) break;
        const int i = keys[k].index;
        if (i > limit) continue;
        tryCodeword<Block, kUseSpread>(block, st, v, i, d2, best);
    }
    return best.index;
}

// Groups of eight codewords by growing |sum difference|: the groups lie in sum
// order, so walking outwards from the group where the block's sum falls, always
// to the nearer side, visits them by growing gap between the block's sum and the
// nearest sum in the group. Once that gap rules out a group, it rules out every
// later one. A visited group is measured whole, eight distances at once
// (Block::tryGroup), which costs less than deciding codeword by codeword.
template <class Block>
int groupWalkNearest(const Block& block, const BlockStatistics& st, const CodebookView& v, int limit, Best best) {
    // The first group whose largest sum reaches the block's (a count that vectorises).
    int up = 0;  // may hold smaller sums too: its gap counts as 0
    for (int g = 0; g < kGroupCount; ++g) up += v.groupHighSum[g] < st.sum ? 1 : 0;
    int down = up - 1;  // every sum in it is below the block's
    // Groups -1 and 32 are sentinels far away: the walk ends before passing them.
    constexpr std::int64_t n = Block::kSamples;
    for (;;) {
        const std::int64_t dDown = st.sum - v.groupHighSum[down];
        const std::int64_t low = v.groupLowSum[up] - st.sum;
        const std::int64_t dUp = low > 0 ? low : 0;
        const int goDown = -int(dDown <= dUp);
        const std::int64_t d = select(std::int64_t(goDown), dDown, dUp);
        const int g = select(goDown, down, up);
        down += goDown;
        up += 1 + goDown;
        if (d * d > n * best.distance) break;
        block.tryGroup(v, g, limit, best);
    }
    return best.index;
}

// Every group, no pruning: the brute-force form of the grouped kernel, a
// reference for the search and a measure of what the hardware allows.
template <class Block>
int bruteForceNearest(const std::uint8_t* samples, const CodebookView& v, int limit) {
    const Block block(samples);
    Best best;
    for (int g = 0; g < kGroupCount; ++g) block.tryGroup(v, g, limit, best, false);
    return best.index;
}

// start: a likely winner (say the same cell's choice in the previous frame or
// pass), or -1. Its exact distance is the first best, which tightens every bound
// from the first codeword on. It stays exact with ties: Best::thresholdFor lets
// a lower index win at the same distance and a higher one only below it, so the
// visiting order, start first included, never changes the result.
template <class Block, bool kUseSpread>
int searchNearest(const std::uint8_t* samples, const CodebookView& v, int limit, int start) {
    const Block block(samples);
    const BlockStatistics st = block.statistics();
    Best best;
    if (start >= 0 && start <= limit) {
        best.distance = block.distanceBelow(v.data + std::int64_t(start) * Block::kStride, kUnreached);
        best.index = start;
    }
    if (limit < kScanBelowLimit) return scanNearest<Block, kUseSpread>(block, st, v, limit, best);
    if constexpr (Block::kGrouped) return groupWalkNearest<Block>(block, st, v, limit, best);
    return walkNearest<Block, kUseSpread>(block, st, v, limit, best);
}

template <class Block>
int exactDistance(const std::uint8_t* samples, const CodebookView& v, int i) {
    const Block block(samples);
    return block.distanceBelow(v.data + std::int64_t(i) * Block::kStride, kUnreached);
}

// A kernel set's three entry points for its Block template, one instantiation
// per block size (64, 256 or 504 samples). The spread bound pays only from 256
// samples on.
template <template <int> class Block>
struct KernelEntryPoints {
    static int findNearest(const std::uint8_t* block, const CodebookView& v, int limit, int start) {
        switch (v.samples) {
            case 64: return searchNearest<Block<64>, false>(block, v, limit, start);
            case 256: return searchNearest<Block<256>, true>(block, v, limit, start);
            default: return searchNearest<Block<504>, true>(block, v, limit, start);
        }
    }
    static int squaredDistance(const std::uint8_t* block, const CodebookView& v, int i) {
        switch (v.samples) {
            case 64: return exactDistance<Block<64>>(block, v, i);
            case 256: return exactDistance<Block<256>>(block, v, i);
            default: return exactDistance<Block<504>>(block, v, i);
        }
    }
    static int bruteForceNearest(const std::uint8_t* block, const CodebookView& v, int limit) {
        switch (v.samples) {
            case 64: return vz::simd::bruteForceNearest<Block<64>>(block, v, limit);
            case 256: return vz::simd::bruteForceNearest<Block<256>>(block, v, limit);
            default: return vz::simd::bruteForceNearest<Block<504>>(block, v, limit);
        }
    }
};

}  // namespace
}  // namespace vz::simd
