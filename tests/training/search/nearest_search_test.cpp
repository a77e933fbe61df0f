// The fast nearest-codeword search against the plain exhaustive loop, on many
// kinds of codebooks and blocks, including every kind of tie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel_sets.h"
#include "photo_frames.h"
#include "search_fixtures.h"
#include "training/search/nearest_search.h"
#include "training/search/packed_codebook.h"
#include "training/search/simd_impl/search_kernels.h"

namespace vz {
namespace {

using search_fixtures::Rng;
using search_fixtures::uniform;

// Both sides of every switch in the search: the index-order scan below 80, the walk from 80.
constexpr int kLimits[] = {1, 2, 17, 79, 80, 128, 254, 255};

std::string kindName(BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    return std::to_string(g.width) + "x" + std::to_string(g.height);
}

// Start candidates that could mislead a search: the winner itself, every
// codeword tied with it (a higher tied index must not win), the runner-up, the
// ends of the range, one above the limit and none.
std::vector<int> startCandidates(const Sample* block, const PackedCodebook& cb, int limit, int expected) {
    std::vector<int> starts{-1, 0, limit, expected, std::min(expected + 1, limit), kCodewordCount - 1};
    const int best = SquaredDistance(block, cb, expected);
    int runnerUp = -1, runnerUpDistance = 0;
    for (int i = 0; i <= limit; ++i) {
        const int d = SquaredDistance(block, cb, i);
        if (d == best && i != expected) starts.push_back(i);
        if (d > best && (runnerUp < 0 || d < runnerUpDistance)) {
            runnerUp = i;
            runnerUpDistance = d;
        }
    }
    if (runnerUp >= 0) starts.push_back(runnerUp);
    return starts;
}

// FindNearest and every kernel set (its pruned search, without and with each
// start candidate, and its brute-force form over the grouped layout) against
// the exhaustive loop; empty when all agree. `withEmulated` false leaves out
// the emulated AVX-512 build, which is many times slower than the others.
std::string disagreement(const Sample* block, const PackedCodebook& cb, int limit, bool withEmulated = true) {
    const int expected = FindNearestExhaustive(block, cb, limit);
    std::string out;
    const int fast = FindNearest(block, cb, limit);
    if (fast != expected || fast > limit)
        out += "FindNearest " + std::to_string(fast) + " ";
    const std::vector<int> starts = startCandidates(block, cb, limit, expected);
    for (const int start : starts) {
        const int from = FindNearest(block, cb, limit, start);
        if (from != expected) out += "FindNearest from " + std::to_string(start) + ": " + std::to_string(from) + " ";
    }
    for (const auto* k : simd::RunnableSearchKernels()) {
        if (!withEmulated && k == &simd::EmulatedAvx512SearchKernels()) continue;
        const int got = k->findNearest(block, cb.view(), limit, -1);
        if (got != expected) out += std::string(k->name) + " " + std::to_string(got) + " ";
        for (const int start : starts) {
            const int from = k->findNearest(block, cb.view(), limit, start);
            if (from != expected)
                out += std::string(k->name) + " from " + std::to_string(start) + ": " + std::to_string(from) + " ";
        }
        const int all = k->findNearestBruteForce(block, cb.view(), limit);
        if (all != expected) out += std::string(k->name) + " brute force " + std::to_string(all) + " ";
    }
    if (!out.empty()) out += "exhaustive " + std::to_string(expected) + " limit " + std::to_string(limit);
    return out;
}

// 256 codewords back to back, WorkBlock order.
using Codewords = std::vector<Sample>;

PackedCodebook packed(BlockKind kind, const Codewords& cw) {
    return PackedCodebook(kind, search_fixtures::CodebookPicture(kind, cw));
}

Sample* codewordIn(Codewords& cw, BlockKind kind, int i) { return cw.data() + std::size_t(i) * geometry(kind).samples; }

// --- codebook families -------------------------------------------------------

// Built once: frames are slow to draw.
const std::vector<Sample>& photoFrame(int k) {
    static const std::vector<std::vector<Sample>> frames{test::SoftShapesFrame(0), test::SoftShapesFrame(1),
                                                         test::SoftShapesFrame(2, 5, 3)};
    return frames[k];
}

Codewords noiseCodewords(BlockKind kind, Rng& rng, int lo, int hi) {
    Codewords cw(std::size_t(kCodewordCount) * geometry(kind).samples);
    for (Sample& s : cw) s = Sample(uniform(rng, lo, hi));
    return cw;
}

Codewords gradientCodewords(BlockKind kind, Rng& rng) {
    const BlockGeometry& g = geometry(kind);
    Codewords cw(std::size_t(kCodewordCount) * g.samples);
    for (int i = 0; i < kCodewordCount; ++i) {
        const int base = uniform(rng, 0, 255), dx = uniform(rng, -12, 12), dy = uniform(rng, -12, 12);
        for (int r = 0; r < g.height; ++r)
            for (int c = 0; c < g.width; ++c)
                codewordIn(cw, kind, i)[r * g.width + c] = Sample(std::clamp(base + dx * c + dy * r, 0, 255));
    }
    return cw;
}

Codewords photoCodewords(BlockKind kind, Rng& rng) {
    return search_fixtures::RandomBlocks(photoFrame(uniform(rng, 0, 2)), kind, kCodewordCount, rng);
}

// A handful of distinct codewords repeated all over the codebook.
Codewords duplicateCodewords(BlockKind kind, Rng& rng) {
    const int samples = geometry(kind).samples;
    const Codewords distinct = photoCodewords(kind, rng);
    Codewords cw(std::size_t(kCodewordCount) * samples);
    for (int i = 0; i < kCodewordCount; ++i) {
        const int from = uniform(rng, 0, 5);
        std::copy_n(distinct.begin() + std::size_t(from) * samples, samples, codewordIn(cw, kind, i));
    }
    return cw;
}

Codewords twoLevelCodewords(BlockKind kind, Rng& rng) {
    Codewords cw = noiseCodewords(kind, rng, 0, 1);
    for (Sample& s : cw) s = s ? 255 : 0;
    return cw;
}

struct Family {
    const char* name;
    Codewords (*make)(BlockKind, Rng&);
};

const Family kFamilies[] = {
    {"noise", [](BlockKind k, Rng& r) { return noiseCodewords(k, r, 0, 255); }},
    {"narrow-noise", [](BlockKind k, Rng& r) { return noiseCodewords(k, r, 124, 131); }},
    {"gradients", gradientCodewords},
    {"photo", photoCodewords},
    {"duplicates", duplicateCodewords},
    {"two-level", twoLevelCodewords},
    {"all-zero", [](BlockKind k, Rng&) { return Codewords(std::size_t(kCodewordCount) * geometry(k).samples, 0); }},
    {"constant-levels",
     [](BlockKind k, Rng& r) {
         Codewords cw(std::size_t(kCodewordCount) * geometry(k).samples);
         for (int i = 0; i < kCodewordCount; ++i)
             std::fill_n(codewordIn(cw, k, i), geometry(k).samples, Sample(uniform(r, 0, 15) * 17));
         return cw;
     }},
};

// --- blocks to search for ----------------------------------------------------

std::vector<Sample> probeBlock(BlockKind kind, const Codewords& cw, Rng& rng) {
    const int samples = geometry(kind).samples;
    std::vector<Sample> block(samples);
    const int i = uniform(rng, 0, kCodewordCount - 1);
    const Sample* c = cw.data() + std::size_t(i) * samples;
    switch (uniform(rng, 0, 5)) {
        case 0:  // noise
            for (Sample& s : block) s = Sample(uniform(rng, 0, 255));
            break;
        case 1:  // a codeword itself
            std::copy_n(c, samples, block.begin());
            break;
        case 2:  // a codeword nudged by +-1 here and there
            std::copy_n(c, samples, block.begin());
            for (int n = 0; n < 4; ++n) {
                Sample& s = block[uniform(rng, 0, samples - 1)];
                s = Sample(std::clamp(int(s) + (uniform(rng, 0, 1) ? 1 : -1), 0, 255));
            }
            break;
        case 3:  // a flat block
            std::fill(block.begin(), block.end(), Sample(uniform(rng, 0, 2) * 127 + uniform(rng, 0, 1)));
            break;
        case 4:  // a codeword shifted by a constant (the sum bound holds with equality)
            for (int n = 0; n < samples; ++n) block[n] = Sample(std::clamp(int(c[n]) + 3, 0, 255));
            break;
        default:  // photo-like
            block = search_fixtures::RandomBlocks(photoFrame(uniform(rng, 0, 2)), kind, 1, rng);
            break;
    }
    return block;
}

// --- the property ------------------------------------------------------------

TEST(FindNearest, AgreesWithExhaustiveOnEveryCodebookFamily) {
    // Under the sanitizers (VZ_SANITIZED, set by scripts/sanitize.sh) every
    // family, book and limit still runs, with fewer probes each: the normal
    // build checks the agreement, the sanitized one the memory use. The
    // emulated AVX-512 build takes part in every tenth probe only (the first
    // of each case under the sanitizers): in all of them it would triple this
    // test's time.
    const bool sanitized = std::getenv("VZ_SANITIZED") != nullptr;
    const int probes = sanitized ? 20 : 100;
    const int emulatedEvery = sanitized ? 20 : 10;
    for (BlockKind kind : kAllBlockKinds)
        for (const Family& family : kFamilies) {
            Rng rng(0x5eed + index(kind) * 97 + unsigned(family.name[0]));
            for (int book = 0; book < 4; ++book) {
                const Codewords cw = family.make(kind, rng);
                const PackedCodebook cb = packed(kind, cw);
                for (int limit : kLimits)
                    for (int probe = 0; probe < probes; ++probe) {
                        const auto block = probeBlock(kind, cw, rng);
                        ASSERT_EQ(disagreement(block.data(), cb, limit, probe % emulatedEvery == 0), "")
                            << kindName(kind) << " " << family.name << " book " << book << " probe " << probe;
                    }
            }
        }
}

TEST(FindNearest, AgreesWithExhaustiveOnTrainedCodebooksAndRealBlocks) {
    for (BlockKind kind : kAllBlockKinds) {
        const std::vector<std::vector<Sample>> training{test::SoftShapesFrame(11, 0, 0),
                                                        test::SoftShapesFrame(12, 3, 1)};
        const Codewords cw = search_fixtures::KMeansCodewords(
            training, kind, 3, 7, [](const Sample* b, int n, const PackedCodebook& cb, int* out) {
                for (int k = 0; k < n; ++k) out[k] = FindNearestExhaustive(b + std::size_t(k) * cb.samples(), cb, 255);
            });
        const PackedCodebook cb = packed(kind, cw);
        const auto frame = test::SoftShapesFrame(13, 1, 2);
        const auto blocks = search_fixtures::GridBlocks(frame, kind);
        const int count = geometry(kind).cellCount();
        for (int limit : kLimits)
            for (int n = 0; n < count; ++n) {
                const Sample* b = blocks.data() + std::size_t(n) * cb.samples();
                ASSERT_EQ(disagreement(b, cb, limit), "") << kindName(kind) << " cell " << n;
            }
    }
}

// --- ties --------------------------------------------------------------------

// Codewords at one common distance from the block, built so that the bounds
// the search prunes with hold with equality: block = 100 + e with e = +-10 and
// sum(e) = 0; codeword = 100 + c + (10 + m) / 10 * e has distance n (c^2 + m^2).
// With c^2 + m^2 = 25 there are twelve such codewords, sums spread both sides.
TEST(FindNearest, EqualDistancesOnTheBoundsKeepTheLowestIndex) {
    const int ring[][2] = {{5, 0}, {-5, 0}, {0, 5}, {0, -5}, {3, 4}, {3, -4}, {-3, 4}, {-3, -4},
                           {4, 3}, {4, -3}, {-4, 3}, {-4, -3}};
    for (BlockKind kind : kAllBlockKinds) {
        const int samples = geometry(kind).samples;
        Rng rng(77 + index(kind));
        for (int trial = 0; trial < 60; ++trial) {
            std::vector<int> sign(samples);
            for (int n = 0; n < samples; ++n) sign[n] = n % 2 ? 1 : -1;
            std::shuffle(sign.begin(), sign.end(), rng);
            std::vector<Sample> block(samples);
            for (int n = 0; n < samples; ++n) block[n] = Sample(100 + 10 * sign[n]);
            // Fillers farther away: a constant shift of 6 (distance 36 n) or far noise.
            Codewords cw(std::size_t(kCodewordCount) * samples);
            for (int i = 0; i < kCodewordCount; ++i)
                for (int n = 0; n < samples; ++n)
                    codewordIn(cw, kind, i)[n] = i % 2 ? Sample(block[n] + 6) : Sample(uniform(rng, 150, 255));
            std::vector<int> slots(kCodewordCount);
            for (int i = 0; i < kCodewordCount; ++i) slots[i] = i;
            std::shuffle(slots.begin(), slots.end(), rng);
            for (int r = 0; r < 12; ++r)
                for (int n = 0; n < samples; ++n)
                    codewordIn(cw, kind, slots[r])[n] = Sample(100 + ring[r][0] + (10 + ring[r][1]) * sign[n]);
            const PackedCodebook cb = packed(kind, cw);
            const int lowest = *std::min_element(slots.begin(), slots.begin() + 12);
            ASSERT_EQ(SquaredDistance(block.data(), cb, lowest), 25 * samples);
            ASSERT_EQ(FindNearest(block.data(), cb, 255), lowest) << kindName(kind) << " trial " << trial;
            for (int limit : kLimits) ASSERT_EQ(disagreement(block.data(), cb, limit), "") << kindName(kind) << " trial " << trial;
        }
    }
}

// Codewords that are the block with two samples swapped: equal sums, equal
// spreads and, for equal sample gaps, equal distances.
TEST(FindNearest, EqualSumsAndDistancesKeepTheLowestIndex) {
    // Nothing prunes here, so the emulated AVX-512 build measures every group:
    // under the sanitizers (VZ_SANITIZED) it takes every fourth trial only.
    const int emulatedEvery = std::getenv("VZ_SANITIZED") ? 4 : 1;
    for (BlockKind kind : kAllBlockKinds) {
        const int samples = geometry(kind).samples;
        Rng rng(31 + index(kind));
        for (int trial = 0; trial < 40; ++trial) {
            std::vector<Sample> block(samples);
            for (int n = 0; n < samples; ++n) block[n] = Sample(n % 2 ? 90 : 110);
            Codewords cw(std::size_t(kCodewordCount) * samples);
            for (int i = 0; i < kCodewordCount; ++i) {
                Sample* c = codewordIn(cw, kind, i);
                std::copy(block.begin(), block.end(), c);
                const int swaps = uniform(rng, 1, 2);  // distance 800 per swap of a 90 and a 110
                for (int s = 0; s < swaps; ++s) {
                    const int a = 2 * uniform(rng, 0, samples / 2 - 1), b = 2 * uniform(rng, 0, samples / 2 - 1) + 1;
                    if (c[a] != block[a] || c[b] != block[b]) continue;
                    std::swap(c[a], c[b]);
                }
                if (std::equal(block.begin(), block.end(), c)) std::swap(c[0], c[1]);
            }
            const PackedCodebook cb = packed(kind, cw);
            for (int limit : kLimits)
                ASSERT_EQ(disagreement(block.data(), cb, limit, trial % emulatedEvery == 0), "")
                    << kindName(kind) << " trial " << trial;
        }
    }
}

TEST(FindNearest, TwoCodewordsEqualToTheBlockGiveTheLowerOne) {
    for (BlockKind kind : kAllBlockKinds) {
        Rng rng(5);
        Codewords cw = photoCodewords(kind, rng);
        const int samples = geometry(kind).samples;
        std::vector<Sample> block(samples);
        for (Sample& s : block) s = Sample(uniform(rng, 0, 255));
        std::copy(block.begin(), block.end(), codewordIn(cw, kind, 3));
        std::copy(block.begin(), block.end(), codewordIn(cw, kind, 7));
        const PackedCodebook cb = packed(kind, cw);
        EXPECT_EQ(FindNearest(block.data(), cb, 255), 3) << kindName(kind);
        EXPECT_EQ(FindNearest(block.data(), cb, 5), 3) << kindName(kind);
        EXPECT_EQ(FindNearestExhaustive(block.data(), cb, 255), 3) << kindName(kind);
    }
}

TEST(FindNearest, ClearedCodebookGivesCodewordZero) {
    for (BlockKind kind : kAllBlockKinds) {
        const PackedCodebook cb(kind, std::vector<Sample>(geometry(kind).codebookSamples(), 0));
        for (int value : {0, 1, 128, 255}) {
            const std::vector<Sample> block(geometry(kind).samples, Sample(value));
            for (int limit : kLimits) EXPECT_EQ(FindNearest(block.data(), cb, limit), 0) << kindName(kind) << " " << value;
        }
    }
}

TEST(FindNearest, LimitOneConsidersOnlyCodewordsZeroAndOne) {
    for (BlockKind kind : kAllBlockKinds) {
        Rng rng(9);
        Codewords cw = noiseCodewords(kind, rng, 0, 255);
        const int samples = geometry(kind).samples;
        std::vector<Sample> block(codewordIn(cw, kind, 200), codewordIn(cw, kind, 200) + samples);
        const PackedCodebook cb = packed(kind, cw);
        EXPECT_EQ(FindNearest(block.data(), cb, 255), 200);
        const int got = FindNearest(block.data(), cb, 1);
        EXPECT_TRUE(got == 0 || got == 1);
        EXPECT_EQ(got, FindNearestExhaustive(block.data(), cb, 1));
    }
}

TEST(FindNearest, LimitOutsideTheCodebookIsClamped) {
    const BlockKind kind = BlockKind::Char8x8;
    Rng rng(3);
    const Codewords cw = noiseCodewords(kind, rng, 0, 255);
    const PackedCodebook cb = packed(kind, cw);
    const std::vector<Sample> block(cw.begin() + 255 * 64, cw.begin() + 256 * 64);
    EXPECT_EQ(FindNearest(block.data(), cb, 1000), 255);
    EXPECT_EQ(FindNearest(block.data(), cb, 0), 0);
    EXPECT_EQ(FindNearest(block.data(), cb, -4), 0);
}

TEST(SquaredDistance, LargestSpriteDistanceIsExact) {
    const BlockKind kind = BlockKind::Sprite24x21;
    const PackedCodebook cb(kind, std::vector<Sample>(geometry(kind).codebookSamples(), 0));
    const std::vector<Sample> white(504, 255);
    EXPECT_EQ(SquaredDistance(white.data(), cb, 0), 32'772'600);
    for (const auto* k : simd::RunnableSearchKernels())
        EXPECT_EQ(k->squaredDistance(white.data(), cb.view(), 255), 32'772'600) << k->name;
}

}  // namespace
}  // namespace vz
