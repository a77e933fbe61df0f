#include <gtest/gtest.h>

#include <vector>

#include "app/controls.h"
#include "app_fixture.h"
#include "encoding/encode_frame.h"

namespace vz {
namespace {

using testing::AppFixture;
using testing::outlined;
using testing::showsExactly;

class Controls : public AppFixture {};

TEST_F(Controls, SpinValuesBecomeSettings) {
    SetPruneThreshold(app, 3);
    EXPECT_EQ(ws.settings.PruneThreshold, 300);
    SetPruneThreshold(app, 0);
    EXPECT_EQ(ws.settings.PruneThreshold, 0);
    SetPruneThreshold(app, 2047);
    EXPECT_EQ(ws.settings.PruneThreshold, 204700);
    SetCodebookAmount(app, 2);
    EXPECT_EQ(ws.settings.CodebookLimit, 1);
    SetCodebookAmount(app, 256);
    EXPECT_EQ(ws.settings.CodebookLimit, 255);
    SetIterationLoop(app, 63);
    EXPECT_EQ(ws.settings.IterationCount, 63);
    SetAmountOfFrames(app, 255);
    EXPECT_EQ(ws.settings.FrameCount, 255);
    SetSourceImageFrame(app, 255);
    EXPECT_EQ(ws.settings.SourceFrameOffset, 16646144);
}

TEST_F(Controls, ValuesOutsideARangeAreHeldAtItsEnds) {
    SetCodebookAmount(app, 1);
    EXPECT_EQ(ws.settings.CodebookLimit, 1);
    SetCodebookAmount(app, 999);
    EXPECT_EQ(ws.settings.CodebookLimit, 255);
    SetDitherStrength(app, 9);
    EXPECT_EQ(ws.settings.DitherStrength, 3);
    SetSourceImageFrame(app, 0);
    EXPECT_EQ(ws.settings.SourceFrame, 1);
    SetBlockMode(app, 7);
    EXPECT_EQ(ws.settings.BlockMode, BlockKind::Sprite24x21);
}

TEST_F(Controls, SourceFrameRedrawsTheThreeFrameViewsFromThatFrame) {
    SetSourceImageFrame(app, 3);
    EXPECT_EQ(ws.settings.SourceFrameOffset, 131072);
    // The source view shows frame 3 (with the selection outline at cell 0, 0).
    const Picture& src = ws.picture(PictureId::Source);
    EXPECT_EQ(src.pixel(100, 100), greyColour(ws.frame(3)[100 * 320 + 100]));
    EXPECT_TRUE(outlined(src, 0, 0, 8, 8));
    // The reconstruction is the encode of frame 3.
    Workspace expected;
    expected.FrameStore = ws.FrameStore;
    expected.Codebook = ws.Codebook;
    expected.settings.SourceFrame = 3;
    expected.settings.SourceFrameOffset = 131072;
    EncodeFrame(expected, BlockKind::Char8x8);
    EXPECT_EQ(ws.DestImage, expected.DestImage);
    EXPECT_EQ(ws.picture(PictureId::Dest).pixel(100, 100), greyColour(expected.DestImage[100 * 320 + 100]));
}

TEST_F(Controls, ConversionSettingsOutlineBothCellSizesInEveryBlockMode) {
    ws.selectionOf(BlockKind::Char8x8).SelectedCell = {5, 3};
    ws.selectionOf(BlockKind::Block16x16).SelectedCell = {10, 6};  // outlined at 16-pixel unit (5, 3)
    using Toggle = void (*)(Application&);
    const std::vector<Toggle> toggles = {
        [](Application& a) { SetHiresC64(a, true); },
        [](Application& a) { SetTwoColours(a, true); },
        [](Application& a) { SetAdditiveDither(a, true); },
        [](Application& a) { SetDitherStrength(a, 1); },
    };
    for (int mode = 0; mode < 3; ++mode) {
        SetBlockMode(app, mode);
        for (Toggle toggle : toggles) {
            // Start from clean pictures so that only this handler's outlines count.
            app.views.ShowSourceFrame();
            app.views.ShowDestImage();
            toggle(app);
            for (PictureId id : Workspace::kFramePictures) {
                EXPECT_TRUE(outlined(ws.picture(id), 40, 24, 8, 8)) << "mode " << mode;
                EXPECT_TRUE(outlined(ws.picture(id), 80, 48, 16, 16)) << "mode " << mode;
            }
            // The C64 codebook views are repainted without their codeword outline.
            EXPECT_TRUE(showsExactly(ws.picture(PictureId::C64Codebook8x8), ws.C64Codebook8x8));
            EXPECT_TRUE(showsExactly(ws.picture(PictureId::C64Codebook16x16), ws.C64Codebook16x16));
        }
        SetHiresC64(app, false);
        SetTwoColours(app, false);
        SetAdditiveDither(app, false);
        SetDitherStrength(app, 2);
    }
}

TEST_F(Controls, BlockModeReencodesWithThatCodebookAndLeavesCodebookViewsAlone) {
    ws.selectionOf(BlockKind::Sprite24x21).SelectedCell = {12, 8};
    const Picture cb8 = ws.picture(PictureId::Codebook8x8);
    const Picture cb24 = ws.picture(PictureId::Codebook24x21);
    SetBlockMode(app, 2);
    Workspace expected;
    expected.FrameStore = ws.FrameStore;
    expected.Codebook = ws.Codebook;
    EncodeFrame(expected, BlockKind::Sprite24x21);
    EXPECT_EQ(ws.DestImage, expected.DestImage);
    for (PictureId id : Workspace::kFramePictures) EXPECT_TRUE(outlined(ws.picture(id), 288, 168, 24, 21));
    EXPECT_EQ(ws.picture(PictureId::Codebook8x8), cb8);
    EXPECT_EQ(ws.picture(PictureId::Codebook24x21), cb24);
}

TEST_F(Controls, SettingsWithoutRedrawChangeNoPicture) {
    const auto before = ws.pictures;
    SetCodebookAmount(app, 17);
    SetIterationLoop(app, 3);
    SetAmountOfFrames(app, 4);
    SetPruneThreshold(app, 12);
    SetInitMethod(app, 0);
    SetClusteringMethod(app, 0);
    SetIncCodebookValue(app, true);
    EXPECT_EQ(ws.pictures, before);
    EXPECT_EQ(ws.settings.InitMethod, 0);
    EXPECT_EQ(ws.settings.ClusteringMethod, 0);
    EXPECT_EQ(ws.settings.IncCodebookValue, 1);
}

TEST_F(Controls, SwitchingBlockModeBackRestoresThatModesSelection) {
    ws.selectionOf(BlockKind::Char8x8) = {42, {7, 9}};
    SetBlockMode(app, 1);
    ws.selectionOf(BlockKind::Block16x16) = {3, {4, 2}};
    SetBlockMode(app, 0);
    EXPECT_EQ(ws.selectionOf(BlockKind::Char8x8).SelectedCodeword, 42);
    EXPECT_EQ(ws.selectionOf(BlockKind::Char8x8).SelectedCell, (CellPos{7, 9}));
    EXPECT_TRUE(outlined(ws.picture(PictureId::Source), 56, 72, 8, 8));
    SetBlockMode(app, 1);
    EXPECT_EQ(ws.selectionOf(BlockKind::Block16x16).SelectedCodeword, 3);
    EXPECT_TRUE(outlined(ws.picture(PictureId::Source), 32, 16, 16, 16));
}

}  // namespace
}  // namespace vz
