/*
 * Checks the codebook method that halves a set of blocks by joining near pairs, level after level,
 * until at most 256 are left. PairLevel is tested for the exact pairs and their order, ReducePairs
 * for the chain of levels, and RunPairReduction for reading the training frames and writing the
 * codebook. Ties between equal distances have a fixed winner, so the pair lists can be compared
 * one to one with the plain forms in `reference`. Many inputs use few sample values to make such
 * ties common.
 */
#include "training/pair_reduction.h"

#include <gtest/gtest.h>

#include <memory>

#include "codebook_access.h"
#include "photo_frames.h"
#include "training/block_ops.h"
#include "training/reference_forms.h"
#include "training/training_blocks.h"

namespace vz {
namespace {

using testing::codeword;
using testing::flatBlock;
using testing::kindName;

// Lays the blocks end to end, `samples` values each, drawn from 0, spacing, 2 * spacing up to
// (levels - 1) * spacing. Few levels and short blocks give many equal distances.
std::vector<Sample> randomBlocks(RandomSource& random, int count, int samples, int levels, int spacing) {
    std::vector<Sample> out(std::size_t(count) * samples);
    for (Sample& s : out) s = static_cast<Sample>(random.uniform(levels - 1) * spacing);
    return out;
}

// With every distance 0 the tie rule alone decides: the lowest free cell takes the next free one,
// giving (0, 1), (2, 3) and so on.
TEST(PairLevel, FlatBlocksPairInCellOrder) {
    const std::vector<Sample> blocks(1000 * 64, 90);
    const std::vector<CellPair> pairs = PairLevel(blocks.data(), 1000, 64);
    ASSERT_EQ(pairs.size(), 500u);
    for (int r = 0; r < 500; ++r) EXPECT_EQ(pairs[r], (CellPair{2 * r, 2 * r + 1}));
}

TEST(PairLevel, TiesGoToTheLowerFirstCellThenTheLowerSecond) {
    // Blocks: 0:10 1:50 2:12 3:52 4:10. Distances 0-4 = 0 wins; then (1,3)=(2,?)...
    const int S = 4;
    std::vector<Sample> blocks;
    // Each value is repeated over the 4 samples, so a difference of 2 between two greys is a
    // distance of 8. Cell 2 is as near to 0 and 4 as to 5, but those two are already paired with
    // each other.
    for (int v : {10, 50, 12, 52, 10, 14}) blocks.insert(blocks.end(), S, Sample(v));
    const std::vector<CellPair> pairs = PairLevel(blocks.data(), 6, S);
    // (0,4) at 0; then (1,3) and (2,5) both at 8: first cell 1 wins; then (2,5).
    EXPECT_EQ(pairs, (std::vector<CellPair>{{0, 4}, {1, 3}, {2, 5}}));
    // Same lower cell: the lower second cell wins.
    std::vector<Sample> same;
    // The equal cells 1 and 3 pair first at distance 0, ahead of cell 0, although 0 is the lower
    // index: distance comes before the tie rule.
    for (int v : {20, 24, 16, 24}) same.insert(same.end(), S, Sample(v));
    EXPECT_EQ(PairLevel(same.data(), 4, S), (std::vector<CellPair>{{1, 3}, {0, 2}}));
    std::vector<Sample> fan;
    // Cell 0 is 16 away from both 1 and 2, so the lower second cell decides.
    for (int v : {20, 24, 16, 100}) fan.insert(fan.end(), S, Sample(v));
    EXPECT_EQ(PairLevel(fan.data(), 4, S).front(), (CellPair{0, 1}));
}

TEST(PairLevel, MatchesThePlainFormOnTiedInputs) {
    RandomSource random(77);
    for (int round = 0; round < 60; ++round) {
        // Between 2 and 122 cells, so odd counts occur too, where one cell stays without a
        // partner.
        const int count = 2 + random.uniform(120);
        const int samples = round % 3 == 0 ? 64 : 1 + random.uniform(6);
        const int levels = 2 + random.uniform(3);
        const std::vector<Sample> blocks = randomBlocks(random, count, samples, levels, 1 + random.uniform(3));
        EXPECT_EQ(PairLevel(blocks.data(), count, samples), reference::PairLevel(blocks.data(), count, samples, false))
            << "round " << round << " count " << count << " samples " << samples;
    }
}

TEST(PairLevel, MatchesThePlainFormWhenCandidateListsRunOut) {
    // Many cells near one hub: their short candidate lists all name the hub and
    // its close neighbours, so they are exhausted and refilled repeatedly.
    RandomSource random(5);
    const int count = 300, samples = 8;
    std::vector<Sample> blocks(std::size_t(count) * samples);
    // Every seventh cell is the hub value 128 throughout, 43 cells in all; the others scatter
    // between 98 and 158. Since 43 is odd, one hub cell is left to compete for a partner among the
    // scattered ones.
    for (int c = 0; c < count; ++c)
        for (int s = 0; s < samples; ++s) blocks[c * samples + s] = Sample(c % 7 == 0 ? 128 : 128 + random.uniform(60) - 30);
    EXPECT_EQ(PairLevel(blocks.data(), count, samples), reference::PairLevel(blocks.data(), count, samples, true));
}

// Cells laid out as frames of a clip: copies of a few base cells with a little
// grain, the same place in each frame alike. The frame stride only says where
// to look first; the pairs stay those of the plain form.
TEST(PairLevel, FrameStrideChangesNothing) {
    RandomSource random(19);
    for (int round = 0; round < 24; ++round) {
        const int cellsPerFrame = 3 + random.uniform(40);
        const int frames = 2 + random.uniform(12);
        const int count = cellsPerFrame * frames;
        const int samples = round % 2 ? 64 : 2 + random.uniform(10);
        // Grain 0 makes all frames exact copies, so the same place in each frame ties at distance
        // 0; grain 1 or 2 makes them merely close.
        const int grain = random.uniform(3);
        std::vector<Sample> base = randomBlocks(random, cellsPerFrame, samples, 3 + random.uniform(4), 1 + random.uniform(20));
        std::vector<Sample> blocks(std::size_t(count) * samples);
        for (int c = 0; c < count; ++c)
            for (int s = 0; s < samples; ++s)
                blocks[std::size_t(c) * samples + s] =
                    Sample(std::min(255, base[std::size_t(c % cellsPerFrame) * samples + s] + random.uniform(grain)));
        // The plain form knows nothing of frames, so one result serves to check the search both
        // with the stride and without it.
        const std::vector<CellPair> plain = reference::PairLevel(blocks.data(), count, samples, true);
        EXPECT_EQ(PairLevel(blocks.data(), count, samples, cellsPerFrame), plain)
            << "round " << round << " cells per frame " << cellsPerFrame << " frames " << frames;
        EXPECT_EQ(PairLevel(blocks.data(), count, samples), plain) << "round " << round;
    }
}

TEST(RunPairReduction, TwoPhotoLikeFramesMatchThePlainForm) {
    Workspace ws;
    ws.settings.FrameCount = 2;
    test::FillGrainyDiscsFrames(ws, 2);
    PairReductionResult fast;
    ASSERT_TRUE(RunPairReduction(ws, BlockKind::Char8x8, ws.settings.trainingFrameCount(), &fast));
    const TrainingBlocks cells = TrainingBlocks::extract(ws, BlockKind::Char8x8, ws.settings.trainingFrameCount());
    // Two frames of 40 * 25 cells make the 2000 blocks of 64 samples.
    const PairReductionResult plain = reference::ReducePairs(cells.data.data(), 2000, 64, true);
    // The pairs of each level are compared as well as the final codewords, so a wrong partner
    // shows at the level where it was chosen.
    EXPECT_EQ(fast.levels, plain.levels);
    EXPECT_EQ(fast.codewords, plain.codewords);
}

TEST(RunPairReduction, TakesEveryFrameCountTheControlsAllow) {
    for (BlockKind kind : kAllBlockKinds) EXPECT_GE(MaxPairReductionFrames(kind), 255) << kindName(kind);
}

TEST(ReducePairs, MatchesThePlainFormAcrossLevels) {
    RandomSource random(31);
    // The counts reach odd levels at different depths: 257 leaves a cell over at once, 513 becomes
    // 257 and then 129, and 700 becomes 350 and then 175.
    for (int count : {257, 300, 511, 513, 700}) {
        const std::vector<Sample> blocks = randomBlocks(random, count, 6, 3, 2);
        const PairReductionResult fast = ReducePairs(blocks.data(), count, 6);
        const PairReductionResult plain = reference::ReducePairs(blocks.data(), count, 6, true);
        EXPECT_EQ(fast.levels.size(), plain.levels.size()) << count;
        // Stops at the shorter list, so a differing number of levels is reported above without
        // reading past an end.
        for (std::size_t l = 0; l < fast.levels.size() && l < plain.levels.size(); ++l)
            EXPECT_EQ(fast.levels[l], plain.levels[l]) << count << " level " << l;
        EXPECT_EQ(fast.codewordCount, plain.codewordCount);
        EXPECT_LE(fast.codewordCount, 256);
        EXPECT_EQ(fast.codewords, plain.codewords) << count;
    }
}

TEST(ReducePairs, OddCountCarriesTheLeftoverCell) {
    // 257 cells: 128 pairs and the cell left over, 129 blocks.
    std::vector<Sample> blocks(257, 0);
    // Cell 200 is the only one without an equal: the other even cells are 128 zeros and the odd
    // ones 128 threes, which pair up exactly among themselves.
    for (int c = 0; c < 257; ++c) blocks[c] = Sample(c == 200 ? 255 : (c % 2) * 3);
    const PairReductionResult r = ReducePairs(blocks.data(), 257, 1);
    ASSERT_EQ(r.codewordCount, 129);
    // The cell left over is carried on unchanged and placed after the merged pairs, so it is the
    // last codeword.
    EXPECT_EQ(r.codewords.back(), 255);
}

TEST(RunPairReduction, OneFlatFrameMakes250CodewordsOfThatGrey) {
    Workspace ws;
    std::fill_n(ws.trainingFrame(0), kFrameSamples, Sample{77});
    // Codewords 250 to 255 are set to 150 to 155 beforehand. One frame yields 250 codewords, and
    // the six after them must keep what they held.
    for (int i = 250; i < 256; ++i) testing::setCodeword(ws, BlockKind::Char8x8, i, flatBlock(BlockKind::Char8x8, i - 100));
    PairReductionResult result;
    ASSERT_TRUE(RunPairReduction(ws, BlockKind::Char8x8, ws.settings.trainingFrameCount(), &result));
    // 1000 cells become 500 and then 250, which fits into 256 codewords, so there is no third
    // level.
    ASSERT_EQ(result.levels.size(), 2u);
    ASSERT_EQ(result.levels[0].size(), 500u);
    ASSERT_EQ(result.levels[1].size(), 250u);
    for (int r = 0; r < 500; ++r) ASSERT_EQ(result.levels[0][r], (CellPair{2 * r, 2 * r + 1}));
    // The pairs of a level index the blocks made by the level before, not the cells of the frame.
    for (int r = 0; r < 250; ++r) ASSERT_EQ(result.levels[1][r], (CellPair{2 * r, 2 * r + 1}));
    for (int i = 0; i < 250; ++i) ASSERT_EQ(codeword(ws, BlockKind::Char8x8, i), flatBlock(BlockKind::Char8x8, 77)) << i;
    for (int i = 250; i < 256; ++i) EXPECT_EQ(codeword(ws, BlockKind::Char8x8, i), flatBlock(BlockKind::Char8x8, i - 100));
}

TEST(RunPairReduction, OnePhotoLikeFrameMatchesThePlainForm) {
    Workspace ws;
    test::GrainyDiscsFrame(ws.trainingFrame(0), 3);
    PairReductionResult fast;
    ASSERT_TRUE(RunPairReduction(ws, BlockKind::Char8x8, ws.settings.trainingFrameCount(), &fast));
    const TrainingBlocks cells = TrainingBlocks::extract(ws, BlockKind::Char8x8, ws.settings.trainingFrameCount());
    const PairReductionResult plain = reference::ReducePairs(cells.data.data(), 1000, 64, true);
    EXPECT_EQ(fast.levels, plain.levels);
    ASSERT_EQ(fast.codewordCount, 250);
    for (int i = 0; i < 250; ++i) {
        // The result holds the codewords end to end, 64 samples each, so codeword i starts at i *
        // 64. This checks what was written into the workspace, not just what was returned.
        const std::vector<Sample> expected(plain.codewords.begin() + i * 64, plain.codewords.begin() + (i + 1) * 64);
        ASSERT_EQ(codeword(ws, BlockKind::Char8x8, i), expected) << i;
    }
}

TEST(RunPairReduction, SeveralFramesReduceLevelByLevel) {
    struct Case {
        BlockKind kind;
        int frames;
        std::vector<int> passes;
        int codewords;
    };
    // `passes` counts the pairs of each level, without a cell left over. Three 8x8 frames go 3000,
    // 1500, 750, 375, and then 187 pairs and one cell make 188. One 16x16 frame has 240 cells,
    // which fit already, so no level is run. Three sprite frames have 351 cells, giving 175 pairs
    // and one more.
    for (const Case& c : {Case{BlockKind::Char8x8, 2, {1000, 500, 250}, 250},
                          Case{BlockKind::Char8x8, 3, {1500, 750, 375, 187}, 188},
                          Case{BlockKind::Block16x16, 1, {}, 240},
                          Case{BlockKind::Block16x16, 2, {240}, 240},
                          Case{BlockKind::Sprite24x21, 3, {175}, 176}}) {
        Workspace ws;
        ws.settings.FrameCount = c.frames;
        test::FillGrainyDiscsFrames(ws, c.frames);
        PairReductionResult result;
        ASSERT_TRUE(RunPairReduction(ws, c.kind, ws.settings.trainingFrameCount(), &result)) << kindName(c.kind);
        std::vector<int> passes;
        for (const auto& level : result.levels) passes.push_back(int(level.size()));
        EXPECT_EQ(passes, c.passes) << kindName(c.kind) << " frames " << c.frames;
        EXPECT_EQ(result.codewordCount, c.codewords);
        const TrainingBlocks cells = TrainingBlocks::extract(ws, c.kind, ws.settings.trainingFrameCount());
        // Above 1500 cells only the level sizes are checked here, which concerns the two 8x8
        // cases; the one with two frames is compared in full in its own test above.
        if (cells.count() <= 1500) {
            const PairReductionResult plain =
                reference::ReducePairs(cells.data.data(), cells.count(), cells.samples, true);
            EXPECT_EQ(result.levels, plain.levels) << kindName(c.kind);
            EXPECT_EQ(result.codewords, plain.codewords) << kindName(c.kind);
        }
    }
}

TEST(RunPairReduction, RefusesTooManyFramesAndChangesNothing) {
    Workspace ws;
    // One frame more than allowed must be refused before any codeword is written. The message has
    // to name the control to change, hence the search for its label.
    ws.settings.FrameCount = MaxPairReductionFrames(BlockKind::Char8x8) + 1;
    const std::vector<Sample> before = ws.codebook(BlockKind::Char8x8);
    const Status st = RunPairReduction(ws, BlockKind::Char8x8, ws.settings.trainingFrameCount());
    EXPECT_FALSE(st);
    EXPECT_NE(st.message.find("Amount of Frames"), std::string::npos);
    EXPECT_EQ(ws.codebook(BlockKind::Char8x8), before);
    EXPECT_GE(MaxPairReductionFrames(BlockKind::Char8x8), 16);
}

TEST(PairProgressValue, OneFrameSequence) {
    // With 500 pairs the first level moves one step every two pairs: r = 0 and 1 give -1, r = 2
    // gives 0 and r = 499 gives 248. The second level of 250 pairs then counts from 0 to 249, one
    // step for each pair.
    for (int r = 0; r < 500; ++r) ASSERT_EQ(PairProgressValue(0, r, 500), r / 2 - 1) << r;
    for (int r = 0; r < 250; ++r) ASSERT_EQ(PairProgressValue(1, r, 250), r) << r;
    // 8000 pairs are the first level of sixteen 8x8 frames; the value must stay in the same range
    // as for one frame, however many pairs there are.
    for (int r = 0; r < 8000; ++r) {
        ASSERT_GE(PairProgressValue(0, r, 8000), -1);
        ASSERT_LE(PairProgressValue(0, r, 8000), 248);
    }
}

}  // namespace
}  // namespace vz
