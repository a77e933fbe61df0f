/*
 * Drives Process on generated frames and compares the workspace and the recorded display events
 * with what each setting should give. The end-to-end check runs it beside plainProcess, which
 * repeats the stages in their reference forms on a copy of the workspace, and expectSameResult
 * then compares the two. Process changes the workspace in place, so settings are made and
 * snapshots copied before the call. The last test applies the same approach to
 * ClearCodebookCommand.
 */
#include "app/commands/process.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/commands/clear_codebook.h"
#include "codebook_access.h"
#include "encoding/encode_frame.h"
#include "photo_frames.h"
#include "recording_display.h"
#include "session.h"
#include "training/block_ops.h"
#include "training/initial_codebook.h"
#include "training/pair_reduction.h"
#include "training/reference_forms.h"
#include "training/training_blocks.h"

namespace vz {
namespace {

using testing::codeword;
using testing::flatBlock;
using testing::kindName;
using testing::RecordingDisplay;

using Rig = test::Session<RecordingDisplay>;

// Sets SourceLoaded as well as the pixels: without that flag Process returns success and leaves
// the workspace alone.
void loadPhotoLike(Workspace& ws, int frames, int firstSeed = 0) {
    test::FillGrainyDiscsFrames(ws, frames, firstSeed);
    ws.settings.SourceLoaded = 1;
}

// "Process" written out step by step with the plain forms of every stage.
void plainProcess(Application& app, std::uint64_t seed) {
    Workspace& ws = app.ws;
    Views& v = app.views;
    const BlockKind kind = ws.settings.BlockMode;
    // Switches on the number, so a method without a case here (4 in the tests) goes to default:
    // the codebook stays as it is and the iterations start from it.
    switch (int(ws.settings.InitMethod)) {
        case 0: {
            // The set drops repeated blocks, so its size is the number of different codewords a
            // random draw can find. Asking for more than that could not be met without duplicates.
            std::set<std::vector<Sample>> distinct;
            const BlockGeometry& g = geometry(kind);
            for (int k = 0; k < ws.settings.trainingFrameCount(); ++k)
                for (int n = 0; n < g.cellCount(); ++n) {
                    std::vector<Sample> b(g.samples);
                    extractBlockInto(ws, kind, g.cellCx(n), g.cellCy(n), k, b.data());
                    distinct.insert(b);
                }
            // Grows with the frames trained: two frames of 16x16 give 500. CodebookLimit is the
            // highest index, hence the + 1 below: limit 255 with one 8x8 frame asks for min(256,
            // 1000, distinct blocks).
            const int bound = ws.settings.trainingFrameCount() *
                              (kind == BlockKind::Char8x8 ? 1000 : kind == BlockKind::Block16x16 ? 250 : 117);
            RandomSource random(seed);
            reference::CreateRandomCodebook(ws, kind, random,
                                            std::min<int>({ws.settings.CodebookLimit + 1, bound, int(distinct.size())}));
            v.ShowCodebook(kind);
            break;
        }
        case 1: CreateStepCodebook(ws, kind); v.ShowCodebook(kind); break;
        case 2: reference::CreateExtractedCodebook(ws, kind); v.ShowCodebook(kind); break;
        case 3: {
            const TrainingBlocks cells = TrainingBlocks::extract(ws, kind, ws.settings.trainingFrameCount());
            const PairReductionResult r = reference::ReducePairs(cells.data.data(), cells.count(), cells.samples, true);
            // Overwrites the first codewordCount slots; higher slots keep their earlier content.
            for (int i = 0; i < r.codewordCount; ++i)
                storeBlockInCodebook(ws.codebook(kind), kind, i, r.codewords.data() + std::size_t(i) * cells.samples);
            // With no pair merged there is nothing to outline, and back() on an empty level would
            // be undefined.
            if (!r.levels.empty() && !r.levels[0].empty()) {
                v.ShowSourceFrame();
                const BlockGeometry& g = geometry(kind);
                // Process outlines each pair as it goes; the picture left at the end is that of
                // the first level's last pair. Cell indices run on across the training frames, so
                // one at or past cellCount() belongs to a later frame and has no place in the
                // picture shown: with 8x8 blocks, 1003 is skipped.
                for (int c : {r.levels[0].back().first, r.levels[0].back().second})
                    if (c < g.cellCount())
                        ws.picture(PictureId::Source).outline(g.cellLeft(g.cellCx(c)), g.cellTop(g.cellCy(c)), g.width, g.height);
            }
            break;
        }
        default: break;
    }
    v.MarkSelectedCodeword(kind);
    // With no iterations the loop below never shows the codebook, so it is shown once here.
    if (ws.settings.IterationCount == 0) v.ShowCodebook(kind);
    for (int i = 0; i < ws.settings.IterationCount; ++i) {
        if (ws.settings.ClusteringMethod == ClusteringMethod::DirectCentroid) reference::DirectCentroidPass(ws, kind);
        if (ws.settings.ClusteringMethod == ClusteringMethod::HoardAndMerge) reference::HoardPass(ws, kind);
        v.ShowCodebook(kind);
    }
    // Encoding comes after the last pass, so the screen codes refer to the final codebook. The
    // views that follow draw into pictures that are compared too, which makes their order part of
    // the expected result.
    EncodeFrame(ws, kind);
    v.MarkSelectedCodeword(kind);
    v.ShowDestImage();
    v.ConvertPictureToC64();
    v.MarkSelectedCell(kind);
}

// Compares the codebooks of all block kinds, not just the trained one, so a stray write into
// another kind shows up. EXPECT rather than ASSERT lets one run report every part that differs.
void expectSameResult(const Workspace& a, const Workspace& b, const std::string& what) {
    for (BlockKind kind : kAllBlockKinds) EXPECT_EQ(a.codebook(kind), b.codebook(kind)) << what << " " << kindName(kind);
    EXPECT_EQ(a.DestImage, b.DestImage) << what;
    EXPECT_EQ(a.ScreenCodes, b.ScreenCodes) << what;
    EXPECT_EQ(a.c64.screen.view, b.c64.screen.view) << what;
    for (int p = 0; p < kPictureCount; ++p) EXPECT_EQ(a.pictures[p], b.pictures[p]) << what << " picture " << p;
}

TEST(Process, DoesNothingBeforeAnythingIsLoaded) {
    Rig rig;
    // Pixels are present but SourceLoaded is not set, so it is the flag, not an empty frame, that
    // stops Process.
    test::FillGrainyDiscsFrames(rig.ws, 1);
    const Workspace before = rig.ws;
    EXPECT_TRUE(Process(rig.app));
    expectSameResult(rig.ws, before, "unloaded");
    EXPECT_TRUE(rig.display.events.empty());
}

TEST(Process, ProgressValuesPerIterationCount) {
    struct Case {
        int iterations;
        std::vector<int> values;
    };
    // Sixteen iterations report 0, 15, ... 225 and then a closing 0; sixty-three go up in steps of
    // 4 to 248. A single iteration gives its own 0 plus the closing one, and no iterations give
    // the closing 0 alone.
    std::vector<int> sixteen, sixtyThree;
    for (int i = 0; i < 16; ++i) sixteen.push_back(i * 15);
    sixteen.push_back(0);
    for (int i = 0; i < 63; ++i) sixtyThree.push_back(i * 4);
    sixtyThree.push_back(0);
    for (const Case& c : {Case{16, sixteen}, Case{63, sixtyThree}, Case{1, {0, 0}}, Case{0, {0}}}) {
        Rig rig;
        loadPhotoLike(rig.ws, 1);
        // Keeps the current codebook, so no progress values of an initial method mix with those of
        // the iterations.
        rig.ws.settings.InitMethod = InitMethod::UseCurrent;
        rig.ws.settings.IterationCount = c.iterations;
        ASSERT_TRUE(Process(rig.app));
        EXPECT_EQ(rig.display.progressValues, c.values) << c.iterations;
        EXPECT_EQ(sixtyThree[62], 248);
    }
}

TEST(Process, MatchesThePlainFormsEndToEnd) {
    struct Case {
        BlockKind kind;
        int init;
        int clustering;
        int frames;
    };
    std::vector<Case> cases;
    // Pairs each initial method with both clustering methods on one 8x8 frame; the cases added
    // below bring in several frames and the larger blocks.
    for (int init = 0; init <= 4; ++init)
        for (int clustering = 0; clustering <= 1; ++clustering) cases.push_back({BlockKind::Char8x8, init, clustering, 1});
    cases.push_back({BlockKind::Char8x8, 2, 1, 3});
    cases.push_back({BlockKind::Char8x8, 0, 0, 2});
    cases.push_back({BlockKind::Block16x16, 2, 1, 2});
    cases.push_back({BlockKind::Block16x16, 0, 1, 2});
    cases.push_back({BlockKind::Block16x16, 1, 0, 1});
    cases.push_back({BlockKind::Sprite24x21, 2, 1, 4});
    cases.push_back({BlockKind::Sprite24x21, 1, 0, 2});
    cases.push_back({BlockKind::Sprite24x21, 3, 1, 3});
    for (const Case& c : cases) {
        Rig fast;
        loadPhotoLike(fast.ws, c.frames + 1);
        Settings& s = fast.ws.settings;
        s.BlockMode = c.kind;
        s.InitMethod = InitMethod(c.init);
        s.ClusteringMethod = ClusteringMethod(c.clustering);
        s.FrameCount = c.frames;
        // Three or more training frames start at frame 2, which tests a start other than the
        // first. Three frames from there reach frame 4, which is why one frame more than c.frames
        // is loaded.
        s.SourceFrame = 1 + (c.frames > 2);
        // SourceFrame counts from 1 and the offset from 0, so the two must be set together: frame
        // 2 starts one slot in.
        s.SourceFrameOffset = (s.SourceFrame - 1) * kFrameSlotSize;
        s.IterationCount = 4;
        s.CodebookLimit = c.init == 1 ? 99 : 255;
        fast.ws.selectionOf(c.kind).SelectedCodeword = c.init == 2 ? 3 : 17;
        fast.ws.selectionOf(c.kind).SelectedCell = {2, 1};
        fast.app.randomSeed = 1234;
        Rig plain;
        // Copied after the last setting and before Process runs, so both sides start equal. The
        // seed lives in the application, not the workspace, and is therefore handed to
        // plainProcess separately.
        plain.ws = fast.ws;
        ASSERT_TRUE(Process(fast.app));
        plainProcess(plain.app, 1234);
        expectSameResult(fast.ws, plain.ws,
                         std::string(kindName(c.kind)) + " init " + std::to_string(c.init) + " clustering " +
                             std::to_string(c.clustering) + " frames " + std::to_string(c.frames));
    }
}

TEST(Process, PairReductionShowsTheLatestPairAfterEveryPass) {
    Rig rig;
    loadPhotoLike(rig.ws, 1, 6);
    rig.ws.settings.InitMethod = InitMethod::PairReduction;
    rig.ws.settings.IterationCount = 16;
    const TrainingBlocks cells = TrainingBlocks::extract(rig.ws, BlockKind::Char8x8, rig.ws.settings.trainingFrameCount());
    // Worked out beforehand to know which pair each pass must show. 1000 cells merge to 500 and
    // then 250, which makes two levels of 500 and 250 pairs.
    const PairReductionResult expected = ReducePairs(cells.data.data(), 1000, 64);
    ASSERT_EQ(expected.levels.size(), 2u);

    int checked = 0;
    // Runs inside Process at each picture change. The progress value of a pass arrives before its
    // picture, so the count of values less one is the index of the current pair; past 500 values
    // the first level is over.
    rig.display.onPicture = [&](PictureId id) {
        if (id != PictureId::Source || rig.display.progressValues.size() > 500) return;
        const int r = int(rig.display.progressValues.size()) - 1;
        ASSERT_GE(r, 0);
        Picture want(kFrameWidth, kFrameHeight);
        // Painted afresh with one pair outlined, so an outline left over from an earlier pass
        // would not match.
        want.paintGrey(rig.ws.sourceFrame());
        // The 8x8 grid is 40 cells wide: cell 83 is column 3, row 2, at pixel (24, 16).
        for (int c : {expected.levels[0][r].first, expected.levels[0][r].second})
            want.outline(8 * (c % 40), 8 * (c / 40), 8, 8);
        // Counts matches instead of asserting, since the source view may also be reported before
        // the outline is drawn.
        if (rig.ws.picture(PictureId::Source) == want) ++checked;
    };
    ASSERT_TRUE(Process(rig.app));
    // ShowSourceFrame and the outline of the first pass both report the source view.
    EXPECT_GE(checked, 500);

    std::vector<int> values;
    // Integer division gives each value twice: passes 0 and 1 report -1, passes 2 and 3 report 0,
    // and pass 499 reports 248. The second level counts 0 to 249, then come the 16 iterations and
    // the closing 0.
    for (int r = 0; r < 500; ++r) values.push_back(r / 2 - 1);
    for (int r = 0; r < 250; ++r) values.push_back(r);
    for (int i = 0; i < 16; ++i) values.push_back(i * 15);
    values.push_back(0);
    EXPECT_EQ(rig.display.progressValues, values);
}

TEST(Process, PairReductionOverSeveralFramesKeepsTheProgressBarInRange) {
    Rig rig;
    loadPhotoLike(rig.ws, 2);
    rig.ws.settings.InitMethod = InitMethod::PairReduction;
    rig.ws.settings.FrameCount = 2;
    rig.ws.settings.IterationCount = 0;
    ASSERT_TRUE(Process(rig.app));
    const std::vector<int>& v = rig.display.progressValues;
    // Two frames hold 2000 blocks, which take levels of 1000, 500 and 250 passes to merge, plus
    // the closing 0. The first level still ends at 248, as with one frame, though it has twice the
    // passes.
    ASSERT_EQ(v.size(), 1000u + 500u + 250u + 1u);
    EXPECT_EQ(v.front(), -1);
    EXPECT_EQ(v[999], 248);
    EXPECT_EQ(v[1000], 0);
    EXPECT_EQ(v[1499], 249);
    EXPECT_EQ(v[1749], 249);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.begin() + 1000));
    for (int x : v) {
        EXPECT_GE(x, -1);
        EXPECT_LE(x, 249);
    }
}

TEST(Process, RefusedPairReductionChangesNothing) {
    Rig rig;
    loadPhotoLike(rig.ws, 2);
    rig.ws.settings.InitMethod = InitMethod::PairReduction;
    rig.ws.settings.FrameCount = MaxPairReductionFrames(BlockKind::Char8x8) + 1;
    const Workspace before = rig.ws;
    const Status st = Process(rig.app);
    EXPECT_FALSE(st);
    EXPECT_TRUE(st.refused);
    EXPECT_NE(st.message.find("lower \"Amount of Frames\""), std::string::npos) << st.message;
    // Asking for the refusal on its own must give the same text as running the command.
    EXPECT_EQ(ProcessRefusal(rig.app).message, st.message);
    expectSameResult(rig.ws, before, "refused");
    EXPECT_TRUE(rig.display.events.empty());
}

TEST(Process, MethodsWithoutAnOwnSizeActOnTheCurrentCodebook) {
    struct Case {
        BlockKind kind;
        int init;
        int clustering;
    };
    for (const Case c : {Case{BlockKind::Sprite24x21, 1, 1}, Case{BlockKind::Block16x16, 3, 1},
                         Case{BlockKind::Sprite24x21, 3, 0}, Case{BlockKind::Block16x16, 4, 0},
                         Case{BlockKind::Sprite24x21, 2, 0}}) {
        Rig rig;
        loadPhotoLike(rig.ws, 3);
        Settings& s = rig.ws.settings;
        s.BlockMode = c.kind;
        s.InitMethod = InitMethod(c.init);
        s.ClusteringMethod = ClusteringMethod(c.clustering);
        s.FrameCount = 3;
        s.IterationCount = 2;
        const Workspace before = rig.ws;
        ASSERT_TRUE(Process(rig.app));
        for (BlockKind other : kAllBlockKinds) {
            if (other != c.kind) {
                EXPECT_EQ(rig.ws.codebook(other), before.codebook(other)) << kindName(other);
            }
        }
        // With init 4 no codebook is created first, so there the change has to come from the two
        // clustering passes.
        EXPECT_NE(rig.ws.codebook(c.kind), before.codebook(c.kind)) << kindName(c.kind) << " init " << c.init;
    }
}

TEST(Process, RandomRunsAreReproducibleFromTheSeedAndMoveOn) {
    Rig a, b;
    for (Rig* r : {&a, &b}) {
        loadPhotoLike(r->ws, 1);
        r->ws.settings.InitMethod = InitMethod::Random;
        // Without iterations the codebook holds the random draw itself, so the comparisons below
        // test the draw and not the clustering.
        r->ws.settings.IterationCount = 0;
        r->app.randomSeed = 555;
    }
    ASSERT_TRUE(Process(a.app));
    ASSERT_TRUE(Process(b.app));
    EXPECT_EQ(a.ws.codebook(BlockKind::Char8x8), b.ws.codebook(BlockKind::Char8x8));
    EXPECT_NE(a.app.randomSeed, 555u);
    // A copy, because the next run overwrites the codebook. That run starts from the seed the
    // first one left behind and must draw differently.
    const std::vector<Sample> first = a.ws.codebook(BlockKind::Char8x8);
    ASSERT_TRUE(Process(a.app));
    EXPECT_NE(a.ws.codebook(BlockKind::Char8x8), first);
}

TEST(Process, FramesPastTheLastSlotAreNotTouched) {
    Rig rig;
    rig.ws.settings.SourceLoaded = 1;
    rig.ws.settings.SourceFrame = 255;
    rig.ws.settings.SourceFrameOffset = 254 * kFrameSlotSize;
    // Counted from frame 255, 255 frames would run to frame 509. The test asks for success from
    // the three methods that read blocks from the frames.
    rig.ws.settings.FrameCount = 255;
    for (int init : {0, 2, 3}) {
        rig.ws.settings.InitMethod = InitMethod(init);
        EXPECT_TRUE(Process(rig.app)) << init;
    }
}

TEST(ClearCodebookCommand, Clears16x16WhileShowing8x8) {
    Rig rig;
    loadPhotoLike(rig.ws, 1);
    CreateExtractedCodebook(rig.ws, BlockKind::Char8x8, rig.ws.settings.trainingFrameCount());
    RandomSource random(4);
    // Filled with noise first, so that the zeros checked below can only come from the command.
    testing::fillCodebookRandomly(rig.ws, BlockKind::Block16x16, random);
    // Counted in 8-pixel units: (4, 6) is pixel (32, 48), and a 16x16 outline from there ends at
    // (47, 63), the two corners tested below.
    rig.ws.selectionOf(BlockKind::Block16x16).SelectedCell = {4, 6};
    ClearCodebookCommand(rig.app, BlockKind::Block16x16);
    const auto& cb = rig.ws.codebook(BlockKind::Block16x16);
    EXPECT_TRUE(std::all_of(cb.begin(), cb.end(), [](Sample v) { return v == 0; }));

    // Encoding a copy with the 8x8 codebook shows what the destination image must be: clearing the
    // other kind must not affect it.
    Workspace expected = rig.ws;
    EncodeFrame(expected, BlockKind::Char8x8);
    EXPECT_EQ(rig.ws.DestImage, expected.DestImage);
    // 16x16 outline at (2, 3) in 16-pixel units: pixel (32, 48) white, its source pixel inside not.
    for (PictureId id : Workspace::kFramePictures) {
        EXPECT_EQ(rig.ws.picture(id).pixel(32, 48), kWhite);
        EXPECT_EQ(rig.ws.picture(id).pixel(47, 63), kWhite);
    }
}

}  // namespace
}  // namespace vz
