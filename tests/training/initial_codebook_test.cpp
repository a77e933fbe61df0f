/*
 * Checks the ways a codebook gets its first contents: cleared, stepped greys, blocks extracted in
 * order with similar ones pruned, and distinct blocks drawn at random. It also pins down the
 * random generator and the distance test that these build on. Expected codebooks come from small
 * hand-made frames, from sets of the blocks a frame holds, or from the plain forms in `reference`
 * run on a copy of the same workspace. Codebooks are often filled with a marker value beforehand,
 * so that codewords a method must clear can be told from those it must leave alone.
 */
#include "photo_frames.h"
#include "training/initial_codebook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "codebook_access.h"
#include "generated_frames.h"
#include "training/block_ops.h"
#include "training/reference_forms.h"

namespace vz {
namespace {

using testing::codeword;
using testing::flatBlock;
using testing::kindName;
using testing::setCodeword;

std::unique_ptr<Workspace> makeWorkspace() { return std::make_unique<Workspace>(); }

// --- the generator -----------------------------------------------------------

TEST(RandomSource, FollowsSplitMix64) {
    // These are the first two outputs of standard SplitMix64 from state 0. Changing the generator
    // would change the codebook that a given seed produces.
    RandomSource r(0);
    EXPECT_EQ(r.next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(r.next(), 0x6E789E6AA1B965F4ull);
}

// The bound m is itself a possible result, so there are m + 1 values. With 200 draws per value
// each should come up about 200 times, and more than 100 is asked for. The seeds are fixed, so the
// outcome is the same on every run.
TEST(RandomSource, UniformStaysInRangeAndReachesEveryValue) {
    for (int m : {0, 1, 8, 12, 22, 24, 39, 254}) {
        RandomSource r(std::uint64_t(m) * 77 + 3);
        std::vector<int> hits(m + 1, 0);
        for (int n = 0; n < 200 * (m + 1); ++n) {
            const int v = r.uniform(m);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, m);
            ++hits[v];
        }
        for (int v = 0; v <= m; ++v) EXPECT_GT(hits[v], 100) << "m " << m << " value " << v;
    }
}

// --- ClearCodebook and IsDistinctBlock -----------------------------------------

TEST(ClearCodebook, ClearsAllCodewordsWhateverTheLimit) {
    // Limit 1 would leave only codewords 0 and 1 in use; clearing must still reach all 256.
    auto ws = makeWorkspace();
    ws->settings.CodebookLimit = 1;
    for (BlockKind kind : kAllBlockKinds) {
        std::fill(ws->codebook(kind).begin(), ws->codebook(kind).end(), Sample{9});
        ClearCodebook(*ws, kind);
        EXPECT_TRUE(std::all_of(ws->codebook(kind).begin(), ws->codebook(kind).end(), [](Sample s) { return s == 0; }))
            << kindName(kind);
    }
}

// The third argument is how many codewords are already taken. With none there is nothing to be
// similar to, so even a threshold of 204700 accepts the block; at 256 or more there is no room for
// another, so the answer is false.
TEST(IsDistinctBlock, EmptyAndFullCodebook) {
    auto ws = makeWorkspace();
    for (BlockKind kind : kAllBlockKinds) {
        EXPECT_TRUE(IsDistinctBlock(*ws, kind, 0, 204700)) << kindName(kind);
        EXPECT_FALSE(IsDistinctBlock(*ws, kind, 256, 0)) << kindName(kind);
        EXPECT_FALSE(IsDistinctBlock(*ws, kind, 300, 0)) << kindName(kind);
    }
}

TEST(IsDistinctBlock, ThresholdIsInclusiveAndOnlyCodewordsBelowNCount) {
    auto ws = makeWorkspace();
    const BlockKind kind = BlockKind::Char8x8;
    setCodeword(*ws, kind, 0, flatBlock(kind, 30));
    setCodeword(*ws, kind, 1, flatBlock(kind, 100));
    // Distance 800 to codeword 1: 50 samples 16 higher.
    std::vector<Sample> at800 = flatBlock(kind, 100);
    // The distance is the sum of absolute differences, not of squares: 50 * 16 = 800.
    for (int s = 0; s < 50; ++s) at800[s] = 116;
    std::vector<Sample> at801 = at800;
    // One more sample, one higher, makes 801, the smallest distance past the threshold.
    at801[50] = 101;
    struct Case {
        const std::vector<Sample>* block;
        int n;
        bool distinct;
    };
    // A distance equal to the threshold still counts as similar, so 800 is refused and 801
    // accepted. With n = 1 only codeword 0 (grey 30) is compared; the same block is then 64 * 70 +
    // 800 = 5280 away and passes.
    for (const Case& c : {Case{&at800, 2, false}, Case{&at801, 2, true}, Case{&at800, 1, true}}) {
        std::copy(c.block->begin(), c.block->end(), ws->workBlock(kind).begin());
        EXPECT_EQ(IsDistinctBlock(*ws, kind, c.n, 800), c.distinct) << "n " << c.n;
    }
    // Threshold 0 refuses exact copies only.
    std::copy(at801.begin(), at801.end(), ws->workBlock(kind).begin());
    setCodeword(*ws, kind, 2, at801);
    EXPECT_FALSE(IsDistinctBlock(*ws, kind, 3, 0));
    // A single sample raised by one makes the distance 1, which is enough at threshold 0. The work
    // block holds its own copy, so it has to be filled again after this change.
    at801[0] = 117;
    std::copy(at801.begin(), at801.end(), ws->workBlock(kind).begin());
    EXPECT_TRUE(IsDistinctBlock(*ws, kind, 3, 0));
}

// --- Step Block brightness -----------------------------------------------------

TEST(CreateStepCodebook, FollowsTheStepTable) {
    struct Row {
        int amount;
        int step;
    };
    // The steps agree with 255 / (amount - 1) rounded down: 255 / 127 = 2 for 128 codewords, 255 /
    // 128 = 1 for 129, 255 / 2 = 127 for 3. The largest codeword therefore stays within 255.
    for (const Row row : {Row{256, 1}, Row{129, 1}, Row{128, 2}, Row{100, 2}, Row{3, 127}, Row{2, 255}})
        for (BlockKind kind : kAllBlockKinds) {
            auto ws = makeWorkspace();
            ws->settings.CodebookLimit = row.amount - 1;
            // The marker 77 shows that codewords past the amount are really set to 0 and not just
            // left as they were.
            std::fill(ws->codebook(kind).begin(), ws->codebook(kind).end(), Sample{77});
            CreateStepCodebook(*ws, kind);
            for (int i = 0; i < kCodewordCount; ++i) {
                const int expected = i < row.amount ? i * row.step : 0;
                ASSERT_EQ(codeword(*ws, kind, i), flatBlock(kind, expected))
                    << kindName(kind) << " amount " << row.amount << " codeword " << i;
            }
        }
}

TEST(CreateStepCodebook, TableEndpoints) {
    auto ws = makeWorkspace();
    ws->settings.CodebookLimit = 127;
    CreateStepCodebook(*ws, BlockKind::Char8x8);
    EXPECT_EQ(codeword(*ws, BlockKind::Char8x8, 127)[0], 254);
    // The same workspace is used again on purpose: codeword 3 held 3 * 2 = 6 after the first call,
    // and with three codewords it must go back to 0. Codeword 2 becomes 2 * 127 = 254.
    ws->settings.CodebookLimit = 2;
    CreateStepCodebook(*ws, BlockKind::Char8x8);
    EXPECT_EQ(codeword(*ws, BlockKind::Char8x8, 2)[63], 254);
    EXPECT_EQ(codeword(*ws, BlockKind::Char8x8, 3)[0], 0);
}

// --- Extract and prune similar --------------------------------------------------

TEST(CreateExtractedCodebook, FlatGreyFrameWritesOneCodeword) {
    // The first block is taken because no codeword comes before it, and all later ones are at
    // distance 0 from it. Unlike the step and random methods, this one leaves the codewords it
    // does not write as they were, here at 5.
    for (BlockKind kind : kAllBlockKinds) {
        auto ws = makeWorkspace();
        std::fill_n(ws->trainingFrame(0), kFrameSamples, Sample{123});
        std::fill(ws->codebook(kind).begin(), ws->codebook(kind).end(), Sample{5});
        EXPECT_EQ(CreateExtractedCodebook(*ws, kind, ws->settings.trainingFrameCount()), 1) << kindName(kind);
        EXPECT_EQ(codeword(*ws, kind, 0), flatBlock(kind, 123));
        for (int i = 1; i < kCodewordCount; ++i) ASSERT_EQ(codeword(*ws, kind, i), flatBlock(kind, 5)) << i;
    }
}

TEST(CreateExtractedCodebook, StopsAtCodeword255) {
    auto ws = makeWorkspace();
    test::FillGrainyDiscsFrames(*ws, 1);
    // Extraction starts writing at the selected codeword. From 255 there is room for exactly one
    // block, and the index must neither run past the end nor wrap round to 0.
    ws->selectionOf(BlockKind::Char8x8).SelectedCodeword = 255;
    std::fill(ws->codebook(BlockKind::Char8x8).begin(), ws->codebook(BlockKind::Char8x8).end(), Sample{1});
    ws->settings.PruneThreshold = 0;
    EXPECT_EQ(CreateExtractedCodebook(*ws, BlockKind::Char8x8, ws->settings.trainingFrameCount()), 1);
    std::vector<Sample> first(64);
    // The block expected is the first cell of frame 0, as blocks are tried in frame and cell
    // order.
    extractBlockInto(*ws, BlockKind::Char8x8, 0, 0, 0, first.data());
    EXPECT_EQ(codeword(*ws, BlockKind::Char8x8, 255), first);
    EXPECT_EQ(codeword(*ws, BlockKind::Char8x8, 254), flatBlock(BlockKind::Char8x8, 1));
}

TEST(CreateExtractedCodebook, ThresholdAboveLargestDistance) {
    for (int selected : {0, 9}) {
        auto ws = makeWorkspace();
        test::FillGrainyDiscsFrames(*ws, 2);
        ws->settings.FrameCount = 2;
        // Two 8x8 blocks differ by at most 64 * 255 = 16320, so at 16400 any codeword that is
        // compared refuses the block.
        ws->settings.PruneThreshold = 16400;
        ws->selectionOf(BlockKind::Char8x8).SelectedCodeword = selected;
        const std::vector<Sample> before = ws->codebook(BlockKind::Char8x8);
        const int taken = CreateExtractedCodebook(*ws, BlockKind::Char8x8, ws->settings.trainingFrameCount());
        // Starting at 0, the first block has nothing to be compared with and is taken, and it then
        // refuses the rest. Starting at 9, codewords 0 to 8 are there to compare with, so nothing
        // is taken and the codebook stays untouched.
        if (selected == 0) {
            EXPECT_EQ(taken, 1);
            std::vector<Sample> first(64);
            extractBlockInto(*ws, BlockKind::Char8x8, 0, 0, 0, first.data());
            EXPECT_EQ(codeword(*ws, BlockKind::Char8x8, 0), first);
        } else {
            EXPECT_EQ(taken, 0);
            EXPECT_EQ(ws->codebook(BlockKind::Char8x8), before);
        }
    }
}

TEST(CreateExtractedCodebook, MatchesThePlainFormOnTiedInputs) {
    RandomSource random(42);
    for (BlockKind kind : kAllBlockKinds)
        for (int threshold : {0, 100, 800, 3000})
            for (int selected : {0, 17, 250}) {
                auto fast = makeWorkspace();
                const int frames = 1 + random.uniform(2);
                fast->settings.FrameCount = frames;
                fast->settings.SourceFrame = 1 + random.uniform(3);
                fast->settings.PruneThreshold = threshold;
                fast->selectionOf(kind).SelectedCodeword = selected;
                // The samples are 0, 7 or 14, so two 8x8 blocks from these frames are at most 64 *
                // 14 = 896 apart: threshold 3000 prunes them all against each other, while 0
                // prunes exact repeats only.
                for (int k = 0; k < frames; ++k) testing::makeCoarseFrame(fast->trainingFrame(k), random, 3, 7, 4);
                testing::fillCodebookRandomly(*fast, kind, random, 3, 7);
                // Copied before either form runs, as both write into the codebook they compare
                // against.
                auto plain = std::make_unique<Workspace>(*fast);
                const int a = CreateExtractedCodebook(*fast, kind, fast->settings.trainingFrameCount());
                const int b = reference::CreateExtractedCodebook(*plain, kind);
                EXPECT_EQ(a, b) << kindName(kind) << " threshold " << threshold << " selected " << selected;
                ASSERT_EQ(fast->codebook(kind), plain->codebook(kind))
                    << kindName(kind) << " threshold " << threshold << " selected " << selected;
            }
}

// --- Random from Image(s) ------------------------------------------------------------

std::set<std::vector<Sample>> codewordSet(const Workspace& ws, BlockKind kind, int count) {
    // As a set, the codewords can be compared without regard to the order they were drawn in.
    // Repeats collapse, so a set as large as the count also shows that no codeword occurs twice.
    std::set<std::vector<Sample>> out;
    for (int i = 0; i < count; ++i) out.insert(codeword(ws, kind, i));
    return out;
}

// Collects the different blocks over all cells of the training frames. The number of frames comes
// from the settings, so FrameCount has to be set before this is called.
std::set<std::vector<Sample>> trainingBlockSet(const Workspace& ws, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    std::set<std::vector<Sample>> out;
    for (int k = 0; k < ws.settings.trainingFrameCount(); ++k)
        for (int n = 0; n < g.cellCount(); ++n) {
            std::vector<Sample> b(g.samples);
            extractBlockInto(ws, kind, g.cellCx(n), g.cellCy(n), k, b.data());
            out.insert(b);
        }
    return out;
}

TEST(CreateRandomCodebook, Sprites117DistinctBlocksFillCodewords0To116) {
    auto ws = makeWorkspace();
    test::FillGrainyDiscsFrames(*ws, 1);
    const BlockKind kind = BlockKind::Sprite24x21;
    // A frame holds 320 / 24 = 13 by 200 / 21 = 9 whole sprites, 117 in all. The test relies on
    // them all being different, so this is checked first.
    ASSERT_EQ(trainingBlockSet(*ws, kind).size(), 117u);
    std::fill(ws->codebook(kind).begin(), ws->codebook(kind).end(), Sample{200});
    RandomSource random(7);
    EXPECT_EQ(CreateRandomCodebook(*ws, kind, ws->settings.trainingFrameCount(), random), 117);
    EXPECT_EQ(codewordSet(*ws, kind, 117), trainingBlockSet(*ws, kind));
    // The rest held 200 before the call, so zeros here show that the codebook is cleared as part
    // of the draw.
    for (int i = 117; i < kCodewordCount; ++i) ASSERT_EQ(codeword(*ws, kind, i), flatBlock(kind, 0)) << i;
}

TEST(CreateRandomCodebook, EndsWhenTheFramesHoldFewerDistinctBlocks) {
    struct Case {
        BlockKind kind;
        int frames;
        bool flat;
        int expected;
    };
    for (const Case c : {Case{BlockKind::Char8x8, 1, true, 1}, Case{BlockKind::Block16x16, 1, false, 240},
                         Case{BlockKind::Sprite24x21, 3, true, 1}, Case{BlockKind::Block16x16, 3, true, 1}}) {
        auto ws = makeWorkspace();
        ws->settings.FrameCount = c.frames;
        for (int k = 0; k < c.frames; ++k) {
            if (c.flat) std::fill_n(ws->trainingFrame(k), kFrameSamples, Sample(40 + k));
            else test::GrainyDiscsFrame(ws->trainingFrame(k), k);
        }
        RandomSource random(11);
        // Each flat frame has a grey of its own, so three of them hold three different blocks (40,
        // 41 and 42). The grainy 16x16 frame gives 20 * 12 = 240.
        const int expected = c.flat ? std::min(c.frames, 256) : c.expected;
        EXPECT_EQ(CreateRandomCodebook(*ws, c.kind, ws->settings.trainingFrameCount(), random), expected) << kindName(c.kind);
        EXPECT_EQ(codewordSet(*ws, c.kind, expected), trainingBlockSet(*ws, c.kind)) << kindName(c.kind);
    }
}

TEST(CreateRandomCodebook, TakesBlocksDifferingInOneSampleWhateverThePruneThreshold) {
    auto ws = makeWorkspace();
    std::fill_n(ws->trainingFrame(0), kFrameSamples, Sample{60});
    ws->trainingFrame(0)[5 * 8 * kFrameWidth + 8 * 7 + 3] = 61;  // one sample of cell (7, 5)
    // Extraction would refuse every second block at this threshold; the random draw looks for
    // exact repeats only, so both the flat block and the one with a 61 are taken.
    ws->settings.PruneThreshold = 204700;
    RandomSource random(3);
    EXPECT_EQ(CreateRandomCodebook(*ws, BlockKind::Char8x8, ws->settings.trainingFrameCount(), random), 2);
    EXPECT_EQ(codewordSet(*ws, BlockKind::Char8x8, 2), trainingBlockSet(*ws, BlockKind::Char8x8));
}

TEST(CreateRandomCodebook, StopsAtTheCodebookAmount) {
    auto ws = makeWorkspace();
    test::FillGrainyDiscsFrames(*ws, 2);
    ws->settings.FrameCount = 2;
    ws->settings.CodebookLimit = 99;
    RandomSource random(5);
    EXPECT_EQ(CreateRandomCodebook(*ws, BlockKind::Char8x8, ws->settings.trainingFrameCount(), random), 100);
    // A set of 100 from 100 codewords means that none was drawn twice.
    EXPECT_EQ(codewordSet(*ws, BlockKind::Char8x8, 100).size(), 100u);
    for (int i = 100; i < kCodewordCount; ++i) ASSERT_EQ(codeword(*ws, BlockKind::Char8x8, i), flatBlock(BlockKind::Char8x8, 0));
}

TEST(CreateRandomCodebook, SameSeedSameCodebook) {
    auto a = makeWorkspace();
    test::FillGrainyDiscsFrames(*a, 1);
    // The copy is made before any draw, so the seed is the only thing that can make the two
    // codebooks differ.
    auto b = std::make_unique<Workspace>(*a);
    RandomSource ra(99), rb(99), rc(100);
    CreateRandomCodebook(*a, BlockKind::Char8x8, a->settings.trainingFrameCount(), ra);
    CreateRandomCodebook(*b, BlockKind::Char8x8, b->settings.trainingFrameCount(), rb);
    EXPECT_EQ(a->codebook(BlockKind::Char8x8), b->codebook(BlockKind::Char8x8));
    CreateRandomCodebook(*b, BlockKind::Char8x8, b->settings.trainingFrameCount(), rc);
    EXPECT_NE(a->codebook(BlockKind::Char8x8), b->codebook(BlockKind::Char8x8));
}

TEST(CreateRandomCodebook, MatchesThePlainFormDrawForDraw) {
    RandomSource setup(8);
    for (BlockKind kind : kAllBlockKinds)
        for (int limit : {1, 15, 63, 255})
            for (int levels : {2, 3}) {
                auto fast = makeWorkspace();
                const int frames = 1 + setup.uniform(2);
                fast->settings.FrameCount = frames;
                fast->settings.CodebookLimit = limit;
                // Runs of 8 make each row of an 8x8 cell flat. With two levels there are at most
                // 2^8 = 256 different 8x8 blocks, so among 1000 cells or more many draws hit a
                // repeat.
                for (int k = 0; k < frames; ++k) testing::makeCoarseFrame(fast->trainingFrame(k), setup, levels, 9, 8);
                auto plain = std::make_unique<Workspace>(*fast);
                const int bound = frames * (kind == BlockKind::Char8x8 ? 1000 : kind == BlockKind::Block16x16 ? 250 : 117);
                // The draw ends at the codebook amount or when the different blocks run out,
                // whichever is less: limit 15 gives 16 codewords if the frames hold that many.
                const int target = std::min<int>({limit + 1, bound, int(trainingBlockSet(*fast, kind).size())});
                RandomSource ra(limit * 31 + levels), rb(limit * 31 + levels);
                EXPECT_EQ(CreateRandomCodebook(*fast, kind, fast->settings.trainingFrameCount(), ra), target);
                EXPECT_EQ(reference::CreateRandomCodebook(*plain, kind, rb, target), target);
                ASSERT_EQ(fast->codebook(kind), plain->codebook(kind)) << kindName(kind) << " limit " << limit;
                // The state moves on by a fixed amount for each number drawn, so equal states mean
                // that both forms drew equally often, also for blocks they rejected.
                EXPECT_EQ(ra.state(), rb.state());
            }
}

}  // namespace
}  // namespace vz
