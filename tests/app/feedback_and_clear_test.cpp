/*
 * Checks the commands that write a result back into the workspace's input: the two feedback
 * buttons, which replace the source frame, and clearing a codebook. Each command also encodes
 * again, so the tests copy the old result first, run the command, and then compare both the
 * changed input and the new DestImage. Where the new encode is not known beforehand, a second
 * Workspace with the same frames and codebook supplies it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/commands/clear_codebook.h"
#include "app/commands/feedback.h"
#include "app/controls.h"
#include "app_fixture.h"
#include "encoding/encode_frame.h"
#include "c64_screen_parts.h"

namespace vz {
namespace {

using testing::AppFixture;
using testing::outlined;
using testing::showsExactly;

class Feedback : public AppFixture {};

// Builds the vector from a pointer pair, so it is a copy that later commands do not change.
std::vector<Sample> sourceSamples(const Workspace& ws) {
    return {ws.sourceFrame(), ws.sourceFrame() + kFrameSamples};
}

// The modes run on one workspace, so the second and third start from the frame the previous
// feedback left, not from the fixture's picture.
TEST_F(Feedback, DestToSourceMakesTheFrameItsReconstruction) {
    for (int mode = 0; mode < 3; ++mode) {
        SetBlockMode(app, mode);
        // Must be copied before the command, which encodes again and writes DestImage anew.
        const std::vector<Sample> dest = ws.DestImage;
        const auto codes = ws.ScreenCodes;
        DestToSource(app);
        EXPECT_EQ(sourceSamples(ws), dest) << "mode " << mode;
        // A reconstruction encodes to itself.
        EXPECT_EQ(ws.DestImage, dest) << "mode " << mode;
        if (mode == 0) {
            EXPECT_EQ(ws.ScreenCodes, codes);
        }
        // No outline is drawn afterwards.
        EXPECT_TRUE(showsExactly(ws.picture(PictureId::Source), sourceSamples(ws)));
        EXPECT_TRUE(showsExactly(ws.picture(PictureId::Dest), ws.DestImage));
        EXPECT_TRUE(showsExactly(ws.picture(PictureId::C64), C64ViewOf(ws)));
    }
}

TEST_F(Feedback, C64DestToSourceTakesTheConversionAsItWas) {
    // Brings the conversion up to date with the source before it is recorded.
    app.views.RefreshFromSource();
    // Kept from before the command, because afterwards the view follows the new source frame and
    // would no longer show what was fed back.
    const std::vector<Sample> c64 = C64ViewOf(ws);
    C64DestToSource(app);
    EXPECT_EQ(sourceSamples(ws), c64);
    // The conversion is then recomputed from the new encode.
    Workspace expected;
    expected.FrameStore = ws.FrameStore;
    expected.Codebook = ws.Codebook;
    EncodeFrame(expected, BlockKind::Char8x8);
    EXPECT_EQ(ws.DestImage, expected.DestImage);
}

// Uses a bare Workspace instead of the fixture, so that nothing has been encoded from a picture
// yet.
TEST(FeedbackAtStartUp, EitherButtonMakesTheFrameBlack) {
    Workspace ws;
    NullDisplay display;
    Application app(ws, display);
    app.showFirstDisplay();
    // Written straight into the buffer, with no encode, so the reconstruction knows nothing of the
    // 77s. Black afterwards therefore comes from the button.
    std::fill_n(ws.sourceFrame(), kFrameSamples, Sample{77});
    DestToSource(app);
    EXPECT_TRUE(std::all_of(ws.sourceFrame(), ws.sourceFrame() + kFrameSamples, [](Sample s) { return s == 0; }));
    // The first button already left the frame black; without a refill the second check would pass
    // even if the button did nothing.
    std::fill_n(ws.sourceFrame(), kFrameSamples, Sample{77});
    C64DestToSource(app);
    EXPECT_TRUE(std::all_of(ws.sourceFrame(), ws.sourceFrame() + kFrameSamples, [](Sample s) { return s == 0; }));
}

class Clear : public AppFixture {};

TEST_F(Clear, ClearingAnotherSizeReencodesInTheCurrentModeAndOutlinesItsOwnSize) {
    // In 8-pixel units this is pixel (38 * 8, 22 * 8) = (304, 176), the last 16 columns of the
    // 320-pixel view.
    ws.selectionOf(BlockKind::Block16x16).SelectedCell = {38, 22};
    // Not the first tile, so the outlines checked below cannot come from codeword 0.
    ws.selectionOf(BlockKind::Block16x16).SelectedCodeword = 33;
    const std::vector<Sample> cb8 = ws.codebook(BlockKind::Char8x8);
    ClearCodebookCommand(app, BlockKind::Block16x16);
    EXPECT_TRUE(std::ranges::all_of(ws.codebook(BlockKind::Block16x16), [](Sample s) { return s == 0; }));
    EXPECT_EQ(ws.codebook(BlockKind::Char8x8), cb8);
    Workspace expected;
    expected.FrameStore = ws.FrameStore;
    expected.Codebook = ws.Codebook;
    // Encodes with 8x8 although the 16x16 codebook was cleared: the mode in use decides the
    // encode, not the size given to the command.
    EncodeFrame(expected, BlockKind::Char8x8);
    EXPECT_EQ(ws.DestImage, expected.DestImage);
    for (PictureId id : Workspace::kFramePictures) EXPECT_TRUE(outlined(ws.picture(id), 304, 176, 16, 16));
    // Codeword 33 sits at tile (1, 1) of the 16x16 codebook.
    EXPECT_TRUE(outlined(ws.picture(PictureId::Codebook16x16), 16, 16, 16, 16));
    EXPECT_TRUE(outlined(ws.picture(PictureId::C64Codebook16x16), 16, 16, 16, 16));
}

// With a codebook of zeros, whichever codeword is chosen gives black samples.
TEST_F(Clear, ClearingTheCurrentCodebookGivesABlackReconstruction) {
    for (int mode = 0; mode < 3; ++mode) {
        SetBlockMode(app, mode);
        ClearCodebookCommand(app, BlockKind(mode));
        EXPECT_TRUE(std::ranges::all_of(ws.DestImage, [](Sample s) { return s == 0; })) << mode;
        if (mode == 0) {
            // All codewords are equal here, so this also fixes how a tie ends: with code 0 in each
            // cell.
            EXPECT_TRUE(std::ranges::all_of(ws.ScreenCodes, [](auto c) { return c == 0; }));
        }
    }
}

}  // namespace
}  // namespace vz
