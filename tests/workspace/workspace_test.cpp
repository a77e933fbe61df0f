/*
 * Pins the starting state of a workspace, the index arithmetic of the three block geometries, the
 * clamping of the training range and the first picture drawn. The first three tests need only
 * plain values or a bare Workspace. The last hands its workspace to an Application with a
 * NullDisplay, then reads the drawn pixels back from that same workspace.
 */
#include <gtest/gtest.h>

#include "app/application.h"
#include "workspace/workspace.h"

namespace vz {
namespace {

TEST(Workspace, DefaultsAfterStartUp) {
    Workspace ws;
    const Settings& s = ws.settings;
    EXPECT_EQ(s.CodebookLimit, 255);
    EXPECT_EQ(s.IterationCount, 16);
    EXPECT_EQ(s.PruneThreshold, 800);
    EXPECT_EQ(s.InitMethod, InitMethod::Extract);
    EXPECT_EQ(s.ClusteringMethod, ClusteringMethod::HoardAndMerge);
    EXPECT_EQ(s.BlockMode, BlockKind::Char8x8);
    EXPECT_EQ(s.SourceFrame, 1);
    EXPECT_EQ(s.SourceFrameOffset, 0);
    EXPECT_EQ(s.FrameCount, 1);
    EXPECT_EQ(s.DitherStrength, 2);
    EXPECT_EQ(s.SourceLoaded, 0);
    EXPECT_EQ(ws.FrameStore.size(), 256u * 65536u);
    for (const Selection& sel : ws.selection) {
        EXPECT_EQ(sel.SelectedCodeword, 0);
        EXPECT_EQ(sel.SelectedCell, (CellPos{0, 0}));
    }
    EXPECT_EQ(ws.Dither4x4[3][2], 13);
    EXPECT_EQ(ws.Dither3x4[2][3], 10);
    EXPECT_EQ(ws.Dither8x8[7][7], 21);
}

TEST(Workspace, CodewordLayout) {
    // Bases are pixel offsets into the codebook picture. For 24x21 at 768 pixels a row, codeword
    // 255 is row 7, column 31: 7 * 21 * 768 + 31 * 24 = 113640.
    EXPECT_EQ(kGeometry8x8.codewordBase(255), 15480);
    EXPECT_EQ(kGeometry16x16.codewordBase(255), 57840);
    EXPECT_EQ(kGeometry24x21.codewordBase(255), 113640);
    EXPECT_EQ(kGeometry24x21.codewordBase(255) + 20 * 768 + 23, 129023);
    EXPECT_EQ(kGeometry8x8.cellCount(), 1000);
    EXPECT_EQ(kGeometry16x16.cellCount(), 240);
    EXPECT_EQ(kGeometry24x21.cellCount(), 117);
    // Last cells of each grid.
    EXPECT_EQ(kGeometry16x16.cellCx(239), 38);
    // Cell 239 is column 19, row 11, and both coordinates count 8-pixel steps. For 24x21 below,
    // cell 116 is column 12, row 8, but cellCy counts single lines: 8 * 21 = 168.
    EXPECT_EQ(kGeometry16x16.cellCy(239), 22);
    EXPECT_EQ(kGeometry24x21.cellCx(116), 36);
    EXPECT_EQ(kGeometry24x21.cellCy(116), 168);
}

TEST(Workspace, TrainingFramesNeverPassFrame256) {
    Workspace ws;
    ws.settings.SourceFrame = 255;
    ws.settings.FrameCount = 255;
    // Only frames 255 and 256 are left from this start, whatever count is asked for.
    EXPECT_EQ(ws.settings.trainingFrameCount(), 2);
    ws.settings.SourceFrame = 1;
    EXPECT_EQ(ws.settings.trainingFrameCount(), 255);
}

TEST(Workspace, FirstDisplayOutlinesCodewordZeroAndCellZero) {
    Workspace ws;
    NullDisplay display;
    Application app(ws, display);
    app.showFirstDisplay();
    for (PictureId id : {PictureId::Codebook8x8, PictureId::C64Codebook8x8, PictureId::Source, PictureId::Dest,
                         PictureId::C64}) {
        const Picture& p = ws.picture(id);
        EXPECT_EQ(p.pixel(0, 0), kWhite);
        EXPECT_EQ(p.pixel(7, 7), kWhite);
        // Inside the outline and just beyond its corner the picture must stay black, so a filled
        // or oversized box fails.
        EXPECT_EQ(p.pixel(1, 1), 0u);
        EXPECT_EQ(p.pixel(8, 8), 0u);
    }
    EXPECT_EQ(ws.picture(PictureId::Codebook16x16).pixel(15, 15), kWhite);
    EXPECT_EQ(ws.picture(PictureId::C64Codebook16x16).pixel(15, 0), kWhite);
    EXPECT_EQ(ws.picture(PictureId::Codebook24x21).pixel(23, 20), kWhite);
    EXPECT_EQ(ws.picture(PictureId::Codebook24x21).pixel(24, 20), 0u);
}

}  // namespace
}  // namespace vz
