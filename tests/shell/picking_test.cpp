// Clicks in the views: codeword selection, block taking, clamps, the views
// that act only in their block mode, and the outlines left in the pictures.
// Every case runs twice: through PickAtPointer on the Application, and as a
// synthetic mouse click on the window at the same client position.
#include <gtest/gtest.h>

#include <QSpinBox>

#include "app/controls.h"
#include "app/picking.h"
#include "window_fixture.h"

namespace vz::shell::testing {
namespace {

// A source frame whose blocks all differ from each other and from black, and
// which never reaches white (so every white pixel is an outline).
void FillPattern(Workspace& ws) {
    Sample* f = ws.sourceFrame();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) f[y * 320 + x] = Sample(1 + (x * 3 + y * 7 + (x / 8) * (y / 8)) % 240);
}

// Block of w x h at pixel (left, top) of the source frame, as the codebook tile should hold it.
std::vector<int> FrameBlock(const Workspace& ws, int left, int top, int w, int h) {
    std::vector<int> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(ws.sourceFrame()[(top + y) * 320 + left + x]);
    return out;
}

std::vector<int> CodebookTile(const Workspace& ws, BlockKind kind, int codeword) {
    const int w = kind == BlockKind::Char8x8 ? 8 : kind == BlockKind::Block16x16 ? 16 : 24;
    const int h = kind == BlockKind::Sprite24x21 ? 21 : w;
    const int perRow = kind == BlockKind::Char8x8 ? 16 : 32;
    const int width = kind == BlockKind::Char8x8 ? 128 : kind == BlockKind::Block16x16 ? 512 : 768;
    std::vector<int> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(ws.codebook(kind)[((codeword / perRow) * h + y) * width + (codeword % perRow) * w + x]);
    return out;
}

int OutlinePixels(int w, int h) { return 2 * w + 2 * h - 4; }

class Picking : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { FillPattern(t->ws); }
    void click(int x, int y) {
        if (GetParam())
            t->clickAt(x, y);
        else
            PickAtPointer(t->app, x, y);
    }
    Selection& sel(BlockKind k) { return t->ws.selectionOf(k); }
    const Picture& pic(PictureId id) { return t->ws.picture(id); }
    void expectOnlyCellOutline(int x, int y, int w, int h) {
        for (PictureId id : Workspace::kFramePictures) {
            SCOPED_TRACE(static_cast<int>(id));
            EXPECT_TRUE(HasOutline(pic(id), x, y, w, h));
            EXPECT_EQ(WhiteCount(pic(id)), OutlinePixels(w, h));
        }
    }

    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();
};

TEST_P(Picking, FrameClicksTakeTheBlockAtCellEdgesAndClamps) {
    const struct Case {
        BlockKind mode;
        int x, y;                // client click
        CellPos cell;            // SelectedCell as stored
        int left, top, w, h;     // block / outline in pixels
    } cases[] = {
        {BlockKind::Char8x8, 20, 90, {0, 0}, 0, 0, 8, 8},
        {BlockKind::Char8x8, 339, 289, {39, 24}, 312, 192, 8, 8},
        {BlockKind::Char8x8, 27, 97, {0, 0}, 0, 0, 8, 8},
        {BlockKind::Char8x8, 28, 98, {1, 1}, 8, 8, 8, 8},
        {BlockKind::Block16x16, 20, 282, {0, 22}, 0, 176, 16, 16},   // rows 192..199 belong to row 11
        {BlockKind::Block16x16, 339, 289, {38, 22}, 304, 176, 16, 16},
        {BlockKind::Block16x16, 36, 106, {2, 2}, 16, 16, 16, 16},
        {BlockKind::Block16x16, 35, 105, {0, 0}, 0, 0, 16, 16},
        {BlockKind::Sprite24x21, 332, 90, {12, 0}, 288, 0, 24, 21},  // columns 312..319 clamp to 12
        {BlockKind::Sprite24x21, 339, 279, {12, 8}, 288, 168, 24, 21},  // v 189 clamps to row 8
        {BlockKind::Sprite24x21, 20, 289, {0, 8}, 0, 168, 24, 21},
        {BlockKind::Sprite24x21, 44, 111, {1, 1}, 24, 21, 24, 21},
        {BlockKind::Sprite24x21, 43, 110, {0, 0}, 0, 0, 24, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << index(c.mode) << " click " << c.x << "," << c.y);
        SetBlockMode(t->app, index(c.mode));
        const int before = sel(c.mode).SelectedCodeword;
        click(c.x, c.y);
        EXPECT_EQ(sel(c.mode).SelectedCell, c.cell);
        // A new block goes into the selected codeword, which stays put (IncCodebookValue off).
        EXPECT_EQ(sel(c.mode).SelectedCodeword, before);
        EXPECT_EQ(CodebookTile(t->ws, c.mode, before), FrameBlock(t->ws, c.left, c.top, c.w, c.h));
        expectOnlyCellOutline(c.left, c.top, c.w, c.h);
    }
}

TEST_P(Picking, AllThreeFrameViewsTakeTheBlockFromTheSourceFrame) {
    for (int left : {20, 370, 720}) {
        SCOPED_TRACE(left);
        click(left + 100, 90 + 50);  // u 100, v 50: cell (12, 6)
        EXPECT_EQ(sel(BlockKind::Char8x8).SelectedCell, (CellPos{12, 6}));
        EXPECT_EQ(CodebookTile(t->ws, BlockKind::Char8x8, 0), FrameBlock(t->ws, 96, 48, 8, 8));
    }
}

TEST_P(Picking, CodebookClicksSelectOnlyInTheirBlockMode) {
    const struct Case {
        BlockKind mode;
        int x, y;
        BlockKind selects;  // which size's selection should change
        int codeword;       // -1: nothing happens
    } cases[] = {
        {BlockKind::Char8x8, 147, 457, BlockKind::Char8x8, 255},
        {BlockKind::Char8x8, 20, 330, BlockKind::Char8x8, 0},
        {BlockKind::Char8x8, 28, 338, BlockKind::Char8x8, 17},
        {BlockKind::Char8x8, 147, 607, BlockKind::Char8x8, 255},   // C64 8x8 codebook view
        {BlockKind::Char8x8, 148, 400, BlockKind::Char8x8, -1},    // just right of the view
        {BlockKind::Char8x8, 300, 400, BlockKind::Block16x16, -1}, // 16x16 view in mode 0
        {BlockKind::Char8x8, 300, 700, BlockKind::Sprite24x21, -1},
        {BlockKind::Block16x16, 691, 457, BlockKind::Block16x16, 255},
        {BlockKind::Block16x16, 196, 346, BlockKind::Block16x16, 33},
        {BlockKind::Block16x16, 196, 496, BlockKind::Block16x16, 33},  // C64 16x16 codebook view
        {BlockKind::Block16x16, 50, 400, BlockKind::Char8x8, -1},
        {BlockKind::Sprite24x21, 787, 817, BlockKind::Sprite24x21, 255},
        {BlockKind::Sprite24x21, 44, 671, BlockKind::Sprite24x21, 33},
        {BlockKind::Sprite24x21, 300, 400, BlockKind::Block16x16, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << index(c.mode) << " click " << c.x << "," << c.y);
        SetBlockMode(t->app, index(c.mode));
        for (BlockKind k : kAllBlockKinds) sel(k).SelectedCodeword = 5;
        const std::array<Picture, kPictureCount> pictures = t->ws.pictures;
        click(c.x, c.y);
        for (BlockKind k : kAllBlockKinds)
            EXPECT_EQ(sel(k).SelectedCodeword, k == c.selects && c.codeword >= 0 ? c.codeword : 5);
        if (c.codeword < 0) {
            EXPECT_TRUE(t->ws.pictures == pictures) << "a click that does nothing changed a picture";
            continue;
        }
        const int perRow = c.selects == BlockKind::Char8x8 ? 16 : 32;
        const int w = c.selects == BlockKind::Char8x8 ? 8 : c.selects == BlockKind::Block16x16 ? 16 : 24;
        const int h = c.selects == BlockKind::Sprite24x21 ? 21 : w;
        const int x0 = (c.codeword % perRow) * w, y0 = (c.codeword / perRow) * h;
        // The codebook view is repainted first, so only the new outline is left.
        std::vector<PictureId> views;
        if (c.selects == BlockKind::Char8x8) views = {PictureId::Codebook8x8, PictureId::C64Codebook8x8};
        if (c.selects == BlockKind::Block16x16) views = {PictureId::Codebook16x16, PictureId::C64Codebook16x16};
        if (c.selects == BlockKind::Sprite24x21) views = {PictureId::Codebook24x21};
        for (PictureId id : views) {
            SCOPED_TRACE(static_cast<int>(id));
            EXPECT_TRUE(HasOutline(pic(id), x0, y0, w, h));
            EXPECT_EQ(WhiteCount(pic(id)), OutlinePixels(w, h));
        }
    }
}

TEST_P(Picking, IncCodebookValueAdvancesAfterAStoreAndStopsAt255) {
    SetIncCodebookValue(t->app, true);
    Selection& s = sel(BlockKind::Char8x8);

    s.SelectedCodeword = 7;
    click(20 + 40, 90 + 40);  // a new block: stored at 7, 8 selected
    EXPECT_EQ(CodebookTile(t->ws, BlockKind::Char8x8, 7), FrameBlock(t->ws, 40, 40, 8, 8));
    EXPECT_EQ(s.SelectedCodeword, 8);
    click(20 + 41, 90 + 41);  // the same block: found, nothing stored, 8 stays
    EXPECT_EQ(s.SelectedCodeword, 8);
    EXPECT_EQ(CodebookTile(t->ws, BlockKind::Char8x8, 8), std::vector<int>(64, 0));
    EXPECT_TRUE(HasOutline(pic(PictureId::Codebook8x8), 64, 0, 8, 8));

    s.SelectedCodeword = 255;
    click(20 + 80, 90 + 80);  // stored at 255, which stays selected
    EXPECT_EQ(s.SelectedCodeword, 255);
    EXPECT_EQ(CodebookTile(t->ws, BlockKind::Char8x8, 255), FrameBlock(t->ws, 80, 80, 8, 8));
    click(20 + 160, 90 + 80);  // the next new block overwrites 255
    EXPECT_EQ(s.SelectedCodeword, 255);
    EXPECT_EQ(CodebookTile(t->ws, BlockKind::Char8x8, 255), FrameBlock(t->ws, 160, 80, 8, 8));
}

TEST_P(Picking, WithoutIncRepeatedClicksOverwriteTheSameCodeword) {
    click(20 + 8, 90);
    click(20 + 16, 90);
    EXPECT_EQ(sel(BlockKind::Char8x8).SelectedCodeword, 0);
    EXPECT_EQ(CodebookTile(t->ws, BlockKind::Char8x8, 0), FrameBlock(t->ws, 16, 0, 8, 8));
}

TEST_P(Picking, SelectionIsKeptPerBlockMode) {
    click(20 + 100, 90 + 100);  // 8x8 cell (12, 12)
    SetBlockMode(t->app, 2);
    click(20 + 100, 90 + 100);  // 24x21 cell (4, 4)
    SetBlockMode(t->app, 0);
    EXPECT_EQ(sel(BlockKind::Char8x8).SelectedCell, (CellPos{12, 12}));
    EXPECT_EQ(sel(BlockKind::Sprite24x21).SelectedCell, (CellPos{4, 4}));
    expectOnlyCellOutline(96, 96, 8, 8);
}

INSTANTIATE_TEST_SUITE_P(Driver, Picking, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "WindowClick" : "Application"; });

class WindowClicks : public ::testing::Test {
protected:
    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();
};

TEST_F(WindowClicks, DoubleClickOnANewBlockStoresItOnce) {
    FillPattern(t->ws);
    SetIncCodebookValue(t->app, true);
    t->ws.selectionOf(BlockKind::Char8x8).SelectedCodeword = 3;
    t->clickAt(20 + 200, 90 + 100, /*doubleClick=*/true);
    const Selection& s = t->ws.selectionOf(BlockKind::Char8x8);
    EXPECT_EQ(s.SelectedCodeword, 4);
    EXPECT_EQ(s.SelectedCell, (CellPos{25, 12}));
    EXPECT_EQ(CodebookTile(t->ws, BlockKind::Char8x8, 3), FrameBlock(t->ws, 200, 96, 8, 8));
    EXPECT_EQ(CodebookTile(t->ws, BlockKind::Char8x8, 4), std::vector<int>(64, 0));
}

TEST_F(WindowClicks, ClicksOutsideTheViewsAndRightClicksPickNothing) {
    FillPattern(t->ws);
    const std::array<Picture, kPictureCount> pictures = t->ws.pictures;
    const auto codebook = t->ws.codebook(BlockKind::Char8x8);
    t->clickAt(15, 85);    // frame 1, outside the source view
    t->clickAt(20, 20);    // banner
    t->clickAt(760, 560);  // "Save Block x2 mode": toggles, no handler, no picking
    QWidget* view = t->window.control(3);
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(t->ws.pictures == pictures);
    EXPECT_EQ(t->ws.codebook(BlockKind::Char8x8), codebook);
    EXPECT_EQ(t->ws.selectionOf(BlockKind::Char8x8).SelectedCell, (CellPos{0, 0}));
}

TEST_F(WindowClicks, ViewsRepaintWhatPickingDrew) {
    FillPattern(t->ws);
    t->clickAt(20 + 64, 90 + 64);  // cell (8, 8)
    QCoreApplication::processEvents();
    const QImage shown = t->window.control(3)->grab().toImage();
    EXPECT_EQ(shown.pixel(64, 64) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shown.pixel(71, 71) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(shown.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);  // the start-up outline is gone
}

}  // namespace
}  // namespace vz::shell::testing
