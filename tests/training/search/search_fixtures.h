#pragma once
// Deterministic pictures, codebooks and blocks for the search tests and the
// search benchmark. Everything derives from a seed through std::mt19937, whose
// output sequence is fixed, and plain modulo arithmetic, so every platform
// builds the same fixtures.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "training/search/packed_codebook.h"
#include "workspace/block_geometry.h"
#include "workspace/workspace.h"

namespace vz::search_fixtures {

using Rng = std::mt19937;

inline int uniform(Rng& rng, int lo, int hi) {  // lo..hi inclusive
    return lo + int(rng() % std::uint32_t(hi - lo + 1));
}

// The block of `kind` whose top-left pixel is (x, y) of a 320-wide frame, WorkBlock order.
inline std::vector<Sample> BlockAt(const std::vector<Sample>& frame, BlockKind kind, int x, int y) {
    const BlockGeometry& g = geometry(kind);
    std::vector<Sample> block(g.samples);
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c) block[r * g.width + c] = frame[std::size_t(y + r) * kFrameWidth + x + c];
    return block;
}

// All grid cells of a frame, back to back, in scan order.
inline std::vector<Sample> GridBlocks(const std::vector<Sample>& frame, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    std::vector<Sample> blocks;
    for (int n = 0; n < g.cellCount(); ++n) {
        const auto b = BlockAt(frame, kind, g.cellLeft(g.cellCx(n)), g.cellTop(g.cellCy(n)));
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    return blocks;
}

// Blocks at random positions of a frame (any pixel offset), back to back.
inline std::vector<Sample> RandomBlocks(const std::vector<Sample>& frame, BlockKind kind, int count, Rng& rng) {
    const BlockGeometry& g = geometry(kind);
    std::vector<Sample> blocks;
    for (int n = 0; n < count; ++n) {
        const auto b = BlockAt(frame, kind, uniform(rng, 0, kFrameWidth - g.width), uniform(rng, 0, kFrameHeight - g.height));
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    return blocks;
}

// 256 codewords back to back (WorkBlock order) -> the codebook picture of `kind`.
inline std::vector<Sample> CodebookPicture(BlockKind kind, const std::vector<Sample>& codewords) {
    const BlockGeometry& g = geometry(kind);
    std::vector<Sample> picture(g.codebookSamples(), 0);
    for (int i = 0; i < kCodewordCount; ++i)
        for (int r = 0; r < g.height; ++r)
            for (int c = 0; c < g.width; ++c)
                picture[g.codewordBase(i) + r * g.codebookWidth + c] = codewords[std::size_t(i) * g.samples + r * g.width + c];
    return picture;
}

// A trained-looking codebook: codewords seeded from random positions of the
// training frames, then a few rounds of k-means (nearest codeword, then the
// truncated mean of each cluster; an empty cluster keeps its codeword).
// `assign` maps (blocks, count, codebook, out) to the nearest indices.
template <class Assign>
std::vector<Sample> KMeansCodewords(const std::vector<std::vector<Sample>>& frames, BlockKind kind, int rounds,
                                    std::uint32_t seed, Assign assign) {
    const BlockGeometry& g = geometry(kind);
    Rng rng(seed);
    std::vector<Sample> training;
    for (const auto& f : frames) {
        const auto grid = GridBlocks(f, kind);
        training.insert(training.end(), grid.begin(), grid.end());
        const auto extra = RandomBlocks(f, kind, 4 * g.cellCount(), rng);
        training.insert(training.end(), extra.begin(), extra.end());
    }
    const int count = int(training.size() / g.samples);
    std::vector<Sample> codewords;
    for (int i = 0; i < kCodewordCount; ++i) {
        const int pick = uniform(rng, 0, count - 1);
        codewords.insert(codewords.end(), training.begin() + std::size_t(pick) * g.samples,
                         training.begin() + std::size_t(pick + 1) * g.samples);
    }
    std::vector<int> nearest(count);
    for (int round = 0; round < rounds; ++round) {
        const PackedCodebook cb(kind, CodebookPicture(kind, codewords));
        assign(training.data(), count, cb, nearest.data());
        std::vector<std::int64_t> sums(std::size_t(kCodewordCount) * g.samples, 0);
        std::vector<int> members(kCodewordCount, 0);
        for (int n = 0; n < count; ++n) {
            ++members[nearest[n]];
            for (int s = 0; s < g.samples; ++s) sums[std::size_t(nearest[n]) * g.samples + s] += training[std::size_t(n) * g.samples + s];
        }
        for (int i = 0; i < kCodewordCount; ++i)
            if (members[i] > 0)
                for (int s = 0; s < g.samples; ++s)
                    codewords[std::size_t(i) * g.samples + s] = Sample(sums[std::size_t(i) * g.samples + s] / members[i]);
    }
    return codewords;
}

}  // namespace vz::search_fixtures
