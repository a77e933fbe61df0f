/*
 * Checks the codebook passes of training: moving one codeword toward a block, collecting blocks in
 * capped member lists, and the two passes that run over whole frames. The small tests set frames
 * and codewords by hand, so the expected codeword can be worked out on paper. The last two tests
 * give copies of one workspace to the fast pass, to the fast pass with remembered choices and to
 * the plain form in `reference`, then demand equal codebooks. Those copies have to be taken after
 * the frames, settings and starting codebook are in place, because each pass rewrites the codebook
 * it reads.
 */
#include "photo_frames.h"
#include "training/clustering.h"
#include "training/training_blocks.h"

#include <gtest/gtest.h>

#include <memory>

#include "codebook_access.h"
#include "generated_frames.h"
#include "training/block_ops.h"
#include "training/initial_codebook.h"
#include "training/reference_forms.h"

namespace vz {
namespace {

using testing::codeword;
using testing::flatBlock;
using testing::kindName;
using testing::setCodeword;

// The new codeword is (old + block) / 2 for each sample with the half dropped: 10 and 13 give 11,
// 0 and 255 give 127. The pair 255 and 254 adds up to 509, so the sum needs more room than a
// sample value.
TEST(CentroidUpdate, MeanRoundedDown) {
    Workspace ws;
    struct Case {
        int codeword, block, result;
    };
    for (const Case c : {Case{10, 13, 11}, Case{0, 255, 127}, Case{255, 254, 254}, Case{3, 4, 3}})
        for (BlockKind kind : kAllBlockKinds) {
            setCodeword(ws, kind, 200, flatBlock(kind, c.codeword));
            // The neighbour is remembered to show that updating codeword 200 writes nothing into
            // the one before it.
            const std::vector<Sample> other = codeword(ws, kind, 199);
            const std::vector<Sample> block = flatBlock(kind, c.block);
            // CentroidUpdate reads the block from the work block of the same kind, so that must be
            // filled before the call.
            std::copy(block.begin(), block.end(), ws.workBlock(kind).begin());
            CentroidUpdate(ws, kind, 200);
            EXPECT_EQ(codeword(ws, kind, 200), flatBlock(kind, c.result)) << kindName(kind);
            EXPECT_EQ(codeword(ws, kind, 199), other);
        }
}

TEST(HoardAdd, KeepsAtMost1023MembersInArrivalOrder) {
    Hoard hoard;
    // Values 0 to 1022 fill the list; 1023 to 1099 find it full and are dropped without replacing
    // earlier members.
    for (int n = 0; n < 1100; ++n) HoardAdd(hoard, 7, n);
    HoardAdd(hoard, 8, 5000);
    EXPECT_EQ(hoard.counts[7], 1023);
    EXPECT_EQ(hoard.counts[8], 1);
    EXPECT_EQ(hoard.counts[6], 0);
    // All lists share one array in strides of kHoardCapacity, so member m of list 7 sits at 7 *
    // kHoardCapacity + m.
    for (int m = 0; m < 1023; ++m) ASSERT_EQ(hoard.members[7 * kHoardCapacity + m], m);
    EXPECT_EQ(hoard.members[8 * kHoardCapacity], 5000);
}

TEST(HoardPass, OneMemberAveragesWithTheOldCodewordAndOthersStay) {
    // Frame all 0 except one 8x8 cell of 201; codewords: 0 holds 0, 1 holds 150, 2 holds 255.
    Workspace ws;
    const BlockKind kind = BlockKind::Char8x8;
    // The cell starts at x = 24, y = 16, both multiples of 8, so exactly one training block turns
    // 201 and its neighbours stay black.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ws.trainingFrame(0)[(16 + y) * kFrameWidth + 24 + x] = 201;
    setCodeword(ws, kind, 1, flatBlock(kind, 150));
    setCodeword(ws, kind, 2, flatBlock(kind, 255));
    // The limit is the highest index in use, so codewords 0, 1 and 2 compete. The bright cell is
    // 51 a sample from 150 and 54 from 255, so it joins codeword 1, which becomes 351 / 2 = 175.
    ws.settings.CodebookLimit = 2;
    HoardPass(ws, kind);
    EXPECT_EQ(codeword(ws, kind, 0), flatBlock(kind, 0));            // 999 black members
    EXPECT_EQ(codeword(ws, kind, 1), flatBlock(kind, (201 + 150) / 2));
    EXPECT_EQ(codeword(ws, kind, 2), flatBlock(kind, 255));          // chosen by nobody
}

TEST(HoardPass, CapKeepsTheFirst1023Members) {
    // Two frames of one flat grey give 2000 identical 8x8 blocks choosing codeword 0.
    Workspace ws;
    const BlockKind kind = BlockKind::Char8x8;
    ws.settings.FrameCount = 2;
    std::fill_n(ws.trainingFrame(0), kFrameSamples, Sample{200});
    std::fill_n(ws.trainingFrame(1), kFrameSamples, Sample{200});
    setCodeword(ws, kind, 0, flatBlock(kind, 7));
    // Grey 200 is 193 a sample from codeword 0 but 200 from all the others, so no block chooses
    // elsewhere.
    for (int i = 1; i < kCodewordCount; ++i) setCodeword(ws, kind, i, flatBlock(kind, 0));
    HoardPass(ws, kind);
    // The old codeword counts as one more member, hence the divisor 1024; the result is 199 with
    // the fraction dropped.
    EXPECT_EQ(codeword(ws, kind, 0), flatBlock(kind, (1023 * 200 + 7) / 1024));
    EXPECT_EQ(codeword(ws, kind, 1), flatBlock(kind, 0));
}

TEST(HoardPass, CapTakesMembersInPassOrder) {
    // Frame 0 all 60, frame 1 all 80: with codeword 0 at 70 the first 1000 members
    // are 60s and only 23 of the 80s fit.
    for (BlockKind kind : {BlockKind::Char8x8}) {
        Workspace ws;
        ws.settings.FrameCount = 2;
        std::fill_n(ws.trainingFrame(0), kFrameSamples, Sample{60});
        std::fill_n(ws.trainingFrame(1), kFrameSamples, Sample{80});
        setCodeword(ws, kind, 0, flatBlock(kind, 70));
        ws.settings.CodebookLimit = 1;
        setCodeword(ws, kind, 1, flatBlock(kind, 255));
        HoardPass(ws, kind);
        // This gives 60. Keeping the last 1023 members instead would give 79, and keeping all 2000
        // would give 70, so the value shows both the cap and the order.
        EXPECT_EQ(codeword(ws, kind, 0), flatBlock(kind, (1000 * 60 + 23 * 80 + 70) / 1024));
    }
}

TEST(HoardPass, CodewordsAboveTheLimitNeverChange) {
    Workspace ws;
    test::FillGrainyDiscsFrames(ws, 1);
    ws.settings.CodebookLimit = 9;
    for (BlockKind kind : kAllBlockKinds) {
        RandomSource random(1);
        testing::fillCodebookRandomly(ws, kind, random);
        std::vector<std::vector<Sample>> above;
        // With limit 9 the codewords 0 to 9 may change; 10 is the first that may not, hence the
        // offset in above[i - 10].
        for (int i = 10; i < kCodewordCount; ++i) above.push_back(codeword(ws, kind, i));
        HoardPass(ws, kind);
        DirectCentroidPass(ws, kind);
        for (int i = 10; i < kCodewordCount; ++i) ASSERT_EQ(codeword(ws, kind, i), above[i - 10]) << kindName(kind);
    }
}

// Fast passes against the plain forms: small-alphabet frames and codebooks with
// repeated codewords, so that equal distances and full member lists are common.
TEST(ClusteringPasses, MatchThePlainFormsOnTiedInputs) {
    RandomSource random(2024);
    for (BlockKind kind : kAllBlockKinds)
        for (int round = 0; round < 4; ++round) {
            auto fast = std::make_unique<Workspace>();
            // uniform(m) includes m itself, so this is 1 to 4 frames for 8x8 blocks and 1 to 9 for
            // the other kinds.
            const int frames = 1 + random.uniform(kind == BlockKind::Char8x8 ? 3 : 8);
            fast->settings.FrameCount = frames;
            fast->settings.SourceFrame = 1 + random.uniform(5);
            fast->settings.CodebookLimit = round == 0 ? 255 : 1 + random.uniform(40);
            for (int k = 0; k < frames; ++k) testing::makeCoarseFrame(fast->trainingFrame(k), random, 2 + round % 2, 40, 8);
            testing::fillCodebookRandomly(*fast, kind, random, 2, 40);
            // Copies codeword 0 to 1, 5 to 6 and so on up to 250 to 251, which forces ties between
            // neighbours. At i = 255 there is no next codeword, so it is copied onto itself.
            for (int i = 0; i < 256; i += 5) setCodeword(*fast, kind, i + 1 < 256 ? i + 1 : i, codeword(*fast, kind, i));
            auto plain = std::make_unique<Workspace>(*fast);
            auto started = std::make_unique<Workspace>(*fast);  // searches started from the last pass's choices
            // The blocks are taken once and reused by all passes, which holds because only the
            // codebook changes between them, not the training frames.
            const TrainingBlocks blocks = TrainingBlocks::extract(*started, kind, started->settings.trainingFrameCount());
            // Each kind of pass keeps its own choices from one round to the next. They may be
            // stale, since the other pass has moved codewords meanwhile; that may change where a
            // search starts but not what it finds.
            std::vector<int> hoardChoices, centroidChoices;
            for (int pass = 0; pass < 3; ++pass) {
                HoardPass(*fast, kind);
                HoardPass(*started, kind, blocks, &hoardChoices);
                reference::HoardPass(*plain, kind);
                ASSERT_EQ(fast->codebook(kind), plain->codebook(kind)) << kindName(kind) << " hoard round " << round;
                ASSERT_EQ(started->codebook(kind), plain->codebook(kind)) << kindName(kind) << " started hoard round " << round;
                DirectCentroidPass(*fast, kind);
                DirectCentroidPass(*started, kind, blocks, &centroidChoices);
                reference::DirectCentroidPass(*plain, kind);
                ASSERT_EQ(fast->codebook(kind), plain->codebook(kind)) << kindName(kind) << " centroid round " << round;
                ASSERT_EQ(started->codebook(kind), plain->codebook(kind)) << kindName(kind) << " started centroid round " << round;
            }
        }
}

TEST(ClusteringPasses, MatchThePlainFormsOnPhotoLikeFrames) {
    for (BlockKind kind : kAllBlockKinds) {
        auto fast = std::make_unique<Workspace>();
        fast->settings.FrameCount = 3;
        fast->settings.SourceFrame = 4;
        test::FillGrainyDiscsFrames(*fast, 3);
        // The starting codebook comes from the frames themselves and must exist before the copies
        // are made, so all three forms begin alike.
        CreateExtractedCodebook(*fast, kind, fast->settings.trainingFrameCount());
        auto plain = std::make_unique<Workspace>(*fast);
        auto started = std::make_unique<Workspace>(*fast);
        const TrainingBlocks blocks = TrainingBlocks::extract(*started, kind, started->settings.trainingFrameCount());
        std::vector<int> hoardChoices, centroidChoices;
        for (int pass = 0; pass < 3; ++pass) {
            HoardPass(*fast, kind);
            HoardPass(*started, kind, blocks, &hoardChoices);
            reference::HoardPass(*plain, kind);
            DirectCentroidPass(*fast, kind);
            DirectCentroidPass(*started, kind, blocks, &centroidChoices);
            reference::DirectCentroidPass(*plain, kind);
        }
        // Compared once after three rounds: each pass works on the result of the one before, so an
        // early difference tends to carry through to here.
        EXPECT_EQ(fast->codebook(kind), plain->codebook(kind)) << kindName(kind);
        EXPECT_EQ(started->codebook(kind), plain->codebook(kind)) << kindName(kind) << " started";
    }
}

}  // namespace
}  // namespace vz
