/*
 * Calls the control handlers on an AppFixture's app and checks what they leave in its workspace
 * ws: settings, encoded frame, selections and pictures. The value-parameterized part runs one
 * handler per case and reads one setting back. The other tests check redrawing, mostly by building
 * a second Workspace with the same FrameStore and Codebook, running EncodeFrame on it directly and
 * comparing DestImage. Pictures are checked apart from the buffers, since a correct DestImage says
 * nothing about whether its view was repainted.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/controls.h"
#include "app/look_controls.h"
#include "app_fixture.h"
#include "encoding/encode_frame.h"
#include "c64_screen_parts.h"

namespace vz {
namespace {

using testing::AppFixture;
using testing::outlined;
using testing::showsExactly;

class Controls : public AppFixture {};

// One control set to one value on a fresh Workspace, and the setting that
// results: spin values scaled into settings, values outside a range held at
// its ends.
struct ControlCase {
    // Becomes the last part of the test's name through caseName, so it may hold only letters,
    // digits and underscores and must be unique within its table.
    const char* name;
    // Takes handlers that return void and have an int parameter; the bool switches that return a
    // Status do not fit this type.
    void (*set)(Application&, int);
    int value;
    // Reads back the one setting the case is about. The reader need not belong to the field the
    // control is named after: a source frame case can look at the frame number or at its offset.
    int (*setting)(const Settings&);
    int expected;
};

int pruneThreshold(const Settings& s) { return s.PruneThreshold; }
int codebookLimit(const Settings& s) { return s.CodebookLimit; }
int iterationCount(const Settings& s) { return s.IterationCount; }
int frameCount(const Settings& s) { return s.FrameCount; }
int sourceFrame(const Settings& s) { return s.SourceFrame; }
int sourceFrameOffset(const Settings& s) { return s.SourceFrameOffset; }
int ditherStrength(const Settings& s) { return s.DitherStrength; }
// Casts the enum so that block modes fit the int-returning reader type the other settings use.
int blockMode(const Settings& s) { return static_cast<int>(s.BlockMode); }

class ControlValue : public AppFixture, public ::testing::WithParamInterface<ControlCase> {};

// Runs once per table row, each time on a newly built fixture, so no case sees a value set by
// another and the order of rows does not matter.
TEST_P(ControlValue, BecomesItsSetting) {
    const ControlCase& c = GetParam();
    c.set(app, c.value);
    EXPECT_EQ(c.setting(ws.settings), c.expected);
}

// The prune threshold is stored times 100 (3 gives 300). The codebook limit is the amount less
// one, so 256 gives 255. The source frame offset counts 65536 per frame from frame 1: frame 255
// gives 254 * 65536 = 16646144.
const ControlCase kSpinValues[] = {
    {"PruneThreshold3", SetPruneThreshold, 3, pruneThreshold, 300},
    {"PruneThreshold0", SetPruneThreshold, 0, pruneThreshold, 0},
    {"PruneThreshold2047", SetPruneThreshold, 2047, pruneThreshold, 204700},
    {"CodebookAmount2", SetCodebookAmount, 2, codebookLimit, 1},
    {"CodebookAmount256", SetCodebookAmount, 256, codebookLimit, 255},
    {"IterationLoop63", SetIterationLoop, 63, iterationCount, 63},
    {"AmountOfFrames255", SetAmountOfFrames, 255, frameCount, 255},
    {"SourceImageFrame255", SetSourceImageFrame, 255, sourceFrameOffset, 16646144},
};
// Clamping comes before scaling: amount 1 is raised to 2 and stored as 1, and 999 is lowered to
// 256 and stored as 255. Frame 0 becomes frame 1 because frames count from 1, and block mode 7
// becomes the last kind, the sprite.
const ControlCase kOutOfRange[] = {
    {"CodebookAmount1", SetCodebookAmount, 1, codebookLimit, 1},
    {"CodebookAmount999", SetCodebookAmount, 999, codebookLimit, 255},
    {"DitherStrength9", SetDitherStrength, 9, ditherStrength, 3},
    {"SourceImageFrame0", SetSourceImageFrame, 0, sourceFrame, 1},
    {"BlockMode7", SetBlockMode, 7, blockMode, static_cast<int>(BlockKind::Sprite24x21)},
};
// Shared by both suites below. Without it the cases would be numbered, and a failure would not say
// which control and value it was.
auto caseName = [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(SpinValues, ControlValue, ::testing::ValuesIn(kSpinValues), caseName);
INSTANTIATE_TEST_SUITE_P(HeldAtTheEnds, ControlValue, ::testing::ValuesIn(kOutOfRange), caseName);

// Checks one handler from the setting through to the pixels: offset, source picture, encode and
// reconstruction picture.
TEST_F(Controls, SourceFrameRedrawsTheThreeFrameViewsFromThatFrame) {
    SetSourceImageFrame(app, 3);
    // Two frames precede frame 3, so the offset is 2 * 65536 = 131072. That step is larger than
    // the 320 * 200 = 64000 samples of a picture, so offsets must not be worked out from the
    // picture size.
    EXPECT_EQ(ws.settings.SourceFrameOffset, 131072);
    // The source view shows frame 3 (with the selection outline at cell 0, 0).
    const Picture& src = ws.picture(PictureId::Source);
    // Row 100, column 100 is sample 100 * 320 + 100 = 32100. The point lies well outside the
    // outline over pixels 0 to 7, which would otherwise hide the sample's grey.
    EXPECT_EQ(src.pixel(100, 100), greyColour(ws.frame(3)[100 * 320 + 100]));
    EXPECT_TRUE(outlined(src, 0, 0, 8, 8));
    // The reconstruction is the encode of frame 3.
    Workspace expected;
    // The twin gets the same input but no handler runs on it, so its frame number and offset have
    // to be set by hand, and both together.
    expected.FrameStore = ws.FrameStore;
    expected.Codebook = ws.Codebook;
    expected.settings.SourceFrame = 3;
    expected.settings.SourceFrameOffset = 131072;
    EncodeFrame(expected, BlockKind::Char8x8);
    EXPECT_EQ(ws.DestImage, expected.DestImage);
    // The buffer was compared above; this point shows that the picture was repainted from it as
    // well.
    EXPECT_EQ(ws.picture(PictureId::Dest).pixel(100, 100), greyColour(expected.DestImage[100 * 320 + 100]));
}

TEST_F(Controls, ConversionSettingsOutlineBothCellSizesInEveryBlockMode) {
    // The 8x8 cell (5, 3) starts at pixel (5 * 8, 3 * 8) = (40, 24), where the loop below looks
    // for its outline.
    ws.selectionOf(BlockKind::Char8x8).SelectedCell = {5, 3};
    // Cells of the 16x16 kind are counted in 8-pixel units too: (10, 6) starts at pixel (80, 48).
    ws.selectionOf(BlockKind::Block16x16).SelectedCell = {10, 6};  // outlined at 16-pixel unit (5, 3)
    using Toggle = void (*)(Application&);
    // The lambdas capture nothing, so they convert to the plain Toggle pointer, and they drop any
    // result of the handler.
    const std::vector<Toggle> toggles = {
        [](Application& a) { SetHiresC64(a, true); },
        [](Application& a) { SetTwoColours(a, true); },
        [](Application& a) { SetAdditiveDither(a, true); },
        [](Application& a) { SetDitherStrength(a, 1); },
    };
    // The toggles build on one another within a mode: Hires C64 is still on when Two Colours is
    // switched on, and so forth.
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
            EXPECT_TRUE(showsExactly(ws.picture(PictureId::C64Codebook8x8), C64Codebook8x8Of(ws)));
            EXPECT_TRUE(showsExactly(ws.picture(PictureId::C64Codebook16x16), C64Codebook16x16Of(ws)));
        }
        // Undoes the four toggles, with the strength going back to 2, so that in the next mode
        // each of them changes its setting again.
        SetHiresC64(app, false);
        SetTwoColours(app, false);
        SetAdditiveDither(app, false);
        SetDitherStrength(app, 2);
    }
}

// Where the look sets the C64 mode itself (the colour and the interlaced
// looks) switching "Hires C64" or "Two Colours" on is refused and changes
// nothing; the grey looks take both as ever, and switching off is never refused.
TEST_F(Controls, ModeSwitchesAreRefusedWhereTheLookSetsTheMode) {
    struct Case {
        LookPreset preset;
        const char* hiresWhy;  // nullptr: taken
        // As hiresWhy, for Two Colours. The text need only occur somewhere in the refusal's
        // message.
        const char* twoColoursWhy;
    };
    const char* colour = "the colour looks set the character mode themselves";
    const Case cases[] = {
        {LookPreset::Classic, nullptr, nullptr},
        {LookPreset::Best, nullptr, nullptr},  // its cell colours give way in four-level hires
        {LookPreset::BestGreys, nullptr, nullptr},
        {LookPreset::BestInterlaced, "the two interlaced pictures are multicolour", nullptr},  // no hires, no effect
        {LookPreset::Colour, colour, colour},
        {LookPreset::ColourHires, colour, colour},
    };
    using Switch = Status (*)(Application&, bool);
    // Each preset meets both switches. The tuple joins a handler with the reason expected and a
    // pointer to the setting it controls, so that one body serves both.
    for (const Case& c : cases)
        for (auto [set, why, field] : {std::tuple{Switch(SetHiresC64), c.hiresWhy, &Settings::HiresMode},
                                       std::tuple{Switch(SetTwoColours), c.twoColoursWhy, &Settings::TwoColours}}) {
            const std::string where = "preset " + std::to_string(int(c.preset)) + ", setting " +
                                      (field == &Settings::HiresMode ? "HiresMode" : "TwoColours");
            // A switch that was taken leaves its setting at 1, which would carry over into the
            // next round; both are cleared before the preset is applied.
            ws.settings.HiresMode = ws.settings.TwoColours = 0;
            ASSERT_TRUE(SetLookPreset(app, c.preset)) << where;
            // Taken after the preset and before the switch, so a difference later on can come only
            // from the switch.
            const std::vector<Sample> view = C64ViewOf(ws);
            const Status st = set(app, true);
            if (why) {
                EXPECT_TRUE(st.refused) << where;
                EXPECT_NE(st.message.find(why), std::string::npos) << where << ": " << st.message;
                // Adding the two settings covers both at once: a refused switch may not set its
                // own field, nor the other one.
                EXPECT_EQ(ws.settings.HiresMode + ws.settings.TwoColours, 0) << where;
                EXPECT_EQ(C64ViewOf(ws), view) << where;
                // A mode the look was left in (an older project) can still be switched off.
                ws.settings.*field = 1;
                EXPECT_TRUE(set(app, false)) << where;
                EXPECT_EQ(ws.settings.*field, 0) << where;
            } else {
                EXPECT_TRUE(st) << where << ": " << st.message;
                EXPECT_EQ(ws.settings.*field, 1) << where;
            }
        }
}

// Changing the block mode must encode the frame again but has no reason to repaint a codebook
// view, as the codebooks stay the same.
TEST_F(Controls, BlockModeReencodesWithThatCodebookAndLeavesCodebookViewsAlone) {
    // Sprite cells are counted in whole sprites: (12, 8) starts at pixel (12 * 24, 8 * 21) = (288,
    // 168).
    ws.selectionOf(BlockKind::Sprite24x21).SelectedCell = {12, 8};
    const Picture cb8 = ws.picture(PictureId::Codebook8x8);
    const Picture cb24 = ws.picture(PictureId::Codebook24x21);
    SetBlockMode(app, 2);
    Workspace expected;
    expected.FrameStore = ws.FrameStore;
    expected.Codebook = ws.Codebook;
    // The kind is passed as an argument, so the twin's own BlockMode setting is left alone.
    EncodeFrame(expected, BlockKind::Sprite24x21);
    EXPECT_EQ(ws.DestImage, expected.DestImage);
    for (PictureId id : Workspace::kFramePictures) EXPECT_TRUE(outlined(ws.picture(id), 288, 168, 24, 21));
    EXPECT_EQ(ws.picture(PictureId::Codebook8x8), cb8);
    EXPECT_EQ(ws.picture(PictureId::Codebook24x21), cb24);
}

// These settings matter only to later work, so their handlers must leave the pictures as they are,
// outlines included. A handler that gains a redraw belongs in another test.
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
    EXPECT_EQ(ws.settings.InitMethod, InitMethod::Random);
    EXPECT_EQ(ws.settings.ClusteringMethod, ClusteringMethod::DirectCentroid);
    EXPECT_EQ(ws.settings.IncCodebookValue, 1);
}

// Each block kind has a selection of its own, so changing the mode chooses which one is outlined
// without overwriting the others.
TEST_F(Controls, SwitchingBlockModeBackRestoresThatModesSelection) {
    ws.selectionOf(BlockKind::Char8x8) = {42, {7, 9}};
    SetBlockMode(app, 1);
    ws.selectionOf(BlockKind::Block16x16) = {3, {4, 2}};
    SetBlockMode(app, 0);
    EXPECT_EQ(ws.selectionOf(BlockKind::Char8x8).SelectedCodeword, 42);
    EXPECT_EQ(ws.selectionOf(BlockKind::Char8x8).SelectedCell, (CellPos{7, 9}));
    // Cell (7, 9) of 8x8 starts at pixel (56, 72).
    EXPECT_TRUE(outlined(ws.picture(PictureId::Source), 56, 72, 8, 8));
    SetBlockMode(app, 1);
    EXPECT_EQ(ws.selectionOf(BlockKind::Block16x16).SelectedCodeword, 3);
    // The 16x16 cell (4, 2), in 8-pixel units, starts at pixel (32, 16).
    EXPECT_TRUE(outlined(ws.picture(PictureId::Source), 32, 16, 16, 16));
}

}  // namespace
}  // namespace vz
