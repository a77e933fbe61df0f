// The window as built: every control's kind, place, caption, range, default and
// items, their order, the menus, the window frame, and the settings they start.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QSpinBox>

#include "shell/banner.h"
#include "shell/picture_view.h"
#include "shell/mnemonics.h"
#include "window_fixture.h"

namespace vz::shell::testing {
namespace {

// Written out from the control list, independently of the window's own table.
struct Expected {
    // Ids run from 0 to 58 without gaps and are also the creation order, which a test below relies
    // on.
    int id;
    char kind;  // P progress, F frame, V view, B button, S spin, T text, C combo, X check box
    // In pixels from the client area's top left corner, not the window's.
    int x, y, w, h;
    // Compared for buttons, labels and check boxes; it stays empty for the other kinds.
    const char* caption;
    // Progress bars and spin boxes use all three. A combo box uses only `value`, as the index of
    // its selected item, and the other kinds leave them at 0.
    int min, max, value;
};

// A framed view starts 10 pixels right of and below its frame's corner and ends 6 pixels before
// the frame does: frame 2 is 336 x 216 at (360, 80), view 4 is 320 x 200 at (370, 90). Moving one
// means moving both. The banner, 31, has no frame.
const Expected kExpected[] = {
    {0, 'P', 0, 830, 1050, 20, "", 0, 256, 0},
    {1, 'F', 10, 80, 336, 216, "", 0, 0, 0},
    {2, 'F', 360, 80, 336, 216, "", 0, 0, 0},
    {3, 'V', 20, 90, 320, 200, "", 0, 0, 0},
    {4, 'V', 370, 90, 320, 200, "", 0, 0, 0},
    {5, 'F', 10, 320, 144, 144, "", 0, 0, 0},
    {6, 'V', 20, 330, 128, 128, "", 0, 0, 0},
    {7, 'B', 910, 630, 110, 20, "Process", 0, 0, 0},
    {8, 'S', 720, 328, 50, 20, "", 2, 256, 256},
    {9, 'S', 720, 420, 50, 20, "", 0, 63, 16},
    {10, 'F', 710, 318, 170, 42, "", 0, 0, 0},
    {11, 'T', 780, 332, 90, 20, "Codebook amount", 0, 0, 0},
    {12, 'T', 780, 422, 90, 20, "Iteration loop", 0, 0, 0},
    {13, 'F', 170, 320, 528, 144, "", 0, 0, 0},
    {14, 'V', 180, 330, 512, 128, "", 0, 0, 0},
    {15, 'T', 10, 60, 100, 20, "Source Image frame", 0, 0, 0},
    {16, 'S', 120, 58, 60, 20, "", 1, 255, 1},
    {17, 'T', 190, 60, 90, 20, "Amount of Frames", 0, 0, 0},
    {18, 'S', 284, 58, 60, 20, "", 1, 255, 1},
    {19, 'F', 710, 80, 336, 216, "", 0, 0, 0},
    {20, 'V', 720, 90, 320, 200, "", 0, 0, 0},
    {21, 'T', 480, 60, 100, 20, "Destination Image", 0, 0, 0},
    {22, 'T', 820, 60, 130, 20, "C64 Image conversion", 0, 0, 0},
    {23, 'T', 48, 306, 90, 20, "Codebook 8x8", 0, 0, 0},
    {24, 'T', 376, 306, 100, 20, "Codebook 16x16", 0, 0, 0},
    {25, 'C', 890, 360, 150, 20, "", 0, 0, 2},
    {26, 'F', 886, 318, 160, 76, "", 0, 0, 0},
    {27, 'T', 900, 330, 130, 20, "Initial Codebook creation", 0, 0, 0},
    {28, 'F', 886, 400, 160, 80, "", 0, 0, 0},
    {29, 'X', 900, 410, 70, 20, "Hires C64", 0, 0, 0},
    {30, 'X', 720, 550, 120, 20, "Save Block x2 mode", 0, 0, 0},
    {31, 'V', 12, 0, 1030, 54, "", 0, 0, 0},
    {32, 'X', 900, 430, 100, 20, "Additive Dither", 0, 0, 0},
    {33, 'S', 900, 450, 40, 20, "", 0, 3, 2},
    {34, 'T', 950, 454, 80, 20, "Dither Strength", 0, 0, 0},
    {35, 'B', 910, 494, 120, 20, "Clear Codebook 8x8", 0, 0, 0},
    {36, 'B', 910, 520, 120, 20, "Clear Codebook 16x16", 0, 0, 0},
    {37, 'X', 910, 580, 130, 20, "Inc codebook value", 0, 0, 0},
    {38, 'X', 980, 410, 60, 20, "2 Colors", 0, 0, 0},
    {39, 'S', 720, 460, 50, 20, "", 0, 2047, 8},
    {40, 'T', 780, 464, 80, 20, "Prune Threshold", 0, 0, 0},
    {41, 'F', 10, 470, 144, 144, "", 0, 0, 0},
    {42, 'F', 170, 470, 528, 144, "", 0, 0, 0},
    {43, 'V', 20, 480, 128, 128, "", 0, 0, 0},
    {44, 'V', 180, 480, 512, 128, "", 0, 0, 0},
    {45, 'F', 710, 360, 170, 90, "", 0, 0, 0},
    {46, 'C', 720, 390, 150, 20, "", 0, 0, 1},
    {47, 'T', 720, 370, 140, 20, "Clustering Algorithm", 0, 0, 0},
    {48, 'F', 710, 450, 170, 40, "", 0, 0, 0},
    {49, 'F', 710, 490, 170, 140, "", 0, 0, 0},
    {50, 'F', 886, 480, 160, 140, "", 0, 0, 0},
    {51, 'B', 730, 570, 130, 20, "Dest to Source", 0, 0, 0},
    {52, 'B', 730, 600, 130, 20, "C64 Dest to Source", 0, 0, 0},
    {53, 'F', 10, 640, 784, 184, "", 0, 0, 0},
    {54, 'V', 20, 650, 768, 168, "", 0, 0, 0},
    {55, 'T', 350, 626, 120, 20, "Codebook 24x21", 0, 0, 0},
    {56, 'C', 720, 520, 150, 20, "", 0, 0, 0},
    {57, 'T', 730, 500, 130, 20, "Block mode", 0, 0, 0},
    {58, 'B', 910, 550, 120, 20, "Clear Codebook 24x21", 0, 0, 0},
};

// Casts are tried in turn and the first match decides; a widget of a derived class counts as its
// base kind. '?' stands in no row of the table, so an unknown widget fails the comparison.
char kindOf(QWidget* w) {
    if (qobject_cast<QProgressBar*>(w)) return 'P';
    if (qobject_cast<QGroupBox*>(w)) return 'F';
    if (qobject_cast<PictureView*>(w)) return 'V';
    if (qobject_cast<QPushButton*>(w)) return 'B';
    if (qobject_cast<QSpinBox*>(w)) return 'S';
    if (qobject_cast<QLabel*>(w)) return 'T';
    if (qobject_cast<QComboBox*>(w)) return 'C';
    if (qobject_cast<QCheckBox*>(w)) return 'X';
    return '?';
}

class Controls : public ::testing::Test {
protected:
    // A new fixture object is made for each test, so each starts with a fresh window and cannot
    // see another's changes.
    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();
};

TEST_F(Controls, EveryControlHasItsKindPlaceCaptionRangeAndDefault) {
    ASSERT_EQ(std::size(kExpected), 59u);
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(::testing::Message() << "control " << e.id);
        QWidget* w = t->window.control(e.id);
        ASSERT_NE(w, nullptr);
        // geometry() is relative to the parent, so the coordinates mean what the table says only
        // with the client area as parent.
        EXPECT_EQ(w->parentWidget(), t->window.clientArea());
        EXPECT_EQ(kindOf(w), e.kind);
        EXPECT_EQ(w->geometry(), QRect(e.x, e.y, e.w, e.h));
        // Qt reports a widget as visible only when its ancestors are shown as well, so this also
        // needs the window to be open.
        EXPECT_TRUE(w->isVisible());
        switch (e.kind) {
            case 'P': {
                auto* bar = static_cast<QProgressBar*>(w);
                EXPECT_EQ(bar->minimum(), e.min);
                EXPECT_EQ(bar->maximum(), e.max);
                EXPECT_EQ(bar->value(), e.value);
                EXPECT_EQ(bar->orientation(), Qt::Horizontal);
                break;
            }
            case 'F': EXPECT_TRUE(static_cast<QGroupBox*>(w)->title().isEmpty()); break;
            case 'B': EXPECT_EQ(static_cast<QPushButton*>(w)->text(), e.caption); break;
            case 'T': {
                auto* label = static_cast<QLabel*>(w);
                EXPECT_EQ(label->text(), e.caption);
                // Tests the one flag; the vertical part of the alignment is left open.
                EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
                break;
            }
            case 'X': {
                auto* box = static_cast<QCheckBox*>(w);
                EXPECT_EQ(box->text(), e.caption);
                EXPECT_FALSE(box->isChecked());
                break;
            }
            case 'S': {
                auto* box = static_cast<QSpinBox*>(w);
                EXPECT_EQ(box->minimum(), e.min);
                EXPECT_EQ(box->maximum(), e.max);
                EXPECT_EQ(box->value(), e.value);
                // text() includes any prefix and suffix, so this also proves the box has neither.
                EXPECT_EQ(box->text(), QString::number(e.value));
                EXPECT_EQ(box->singleStep(), 1);
                EXPECT_TRUE(box->alignment() & Qt::AlignRight);
                EXPECT_NE(box->buttonSymbols(), QAbstractSpinBox::NoButtons);
                break;
            }
            case 'C': {
                auto* box = static_cast<QComboBox*>(w);
                EXPECT_FALSE(box->isEditable());
                // The expected selections are item 2 of control 25, "Extract and prune similar",
                // item 1 of control 46, "Cluster Hoard and Merge", and item 0 of control 56,
                // "Disable".
                EXPECT_EQ(box->currentIndex(), e.value);
                break;
            }
            default: break;
        }
    }
}

// The order matters because the index is what the settings are compared with at start-up: moving
// an item would make the same index mean another method.
TEST_F(Controls, ComboBoxesHoldTheirItemsInIndexOrder) {
    const struct {
        int id;
        QStringList items;
    } cases[] = {
        {25,
         {"Random from Image(s)", "Step Block brightness", "Extract and prune similar",
          "IPR-Iterative Pair Reduction", "Use Current Codebook"}},
        {46, {"Direct Cluster Centroid", "Cluster Hoard and Merge"}},
        {56, {"Disable", "16x16", "24x21 Sprites"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto* box = static_cast<QComboBox*>(t->window.control(c.id));
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        EXPECT_EQ(items, c.items);
    }
}

TEST_F(Controls, ViewsShowTheirPicturesAtNaturalSize) {
    const struct {
        int id;
        PictureId picture;
    } cases[] = {{3, PictureId::Source},         {4, PictureId::Dest},
                 {6, PictureId::Codebook8x8},    {14, PictureId::Codebook16x16},
                 {20, PictureId::C64},           {31, PictureId::Banner},
                 {43, PictureId::C64Codebook8x8}, {44, PictureId::C64Codebook16x16},
                 {54, PictureId::Codebook24x21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QWidget* view = t->window.control(c.id);
        const Picture& p = t->ws.picture(c.picture);
        EXPECT_EQ(view->size(), QSize(p.width(), p.height()));
        // What the view paints is the picture, pixel for pixel.
        const QImage shown = view->grab().toImage();
        // The loop below reads `shown` at the picture's coordinates, so the sizes must agree
        // first. They do so only at a device pixel ratio of 1; at a higher one grab() returns a
        // larger image.
        ASSERT_EQ(shown.size(), QSize(p.width(), p.height()));
        // Counted and checked once, so a wrong view gives one failure instead of up to 64000 for a
        // 320 x 200 picture.
        int mismatches = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const QRgb s = shown.pixel(x, y);
                // Rebuilt from the channels, because Qt's pixel value also carries alpha and need
                // not have the layout of the program's own colours.
                mismatches += rgbColour(qRed(s), qGreen(s), qBlue(s)) != p.pixel(x, y);
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(Controls, CreationOrderIsIdOrderAndFocusFollowsTheLayoutRowByRow) {
    // Siblings are kept in creation order.
    std::vector<int> created;
    // children() can hold objects that are not controls; comparing pointers keeps only those with
    // an id, in the order Qt stores them.
    for (QObject* child : t->window.clientArea()->children())
        for (int id = 0; id < kControlCount; ++id)
            if (child == t->window.control(id)) created.push_back(id);
    ASSERT_EQ(created.size(), 59u);
    for (int i = 0; i < 59; ++i) EXPECT_EQ(created[i], i);

    // Tab walks the rows of the layout top to bottom, each left to right
    // (tops within 12 pixels make one row), written out from the control list.
    const std::vector<int> rows{16, 18, 8, 25, 46, 9, 29, 38, 32, 39, 33, 35, 56, 36, 30, 58, 51, 37, 52, 7};
    std::vector<int> focusable;
    // Strong and wheel focus contain the Tab bit too, so every control that Tab can reach is
    // found, whatever else gives it focus.
    for (int id = 0; id < kControlCount; ++id)
        if (t->window.control(id)->focusPolicy() & Qt::TabFocus) focusable.push_back(id);
    std::vector<int> sortedRows = rows;
    std::sort(sortedRows.begin(), sortedRows.end());
    // The loop collected ids in rising order, so this first compares which controls take focus;
    // their order follows below.
    EXPECT_EQ(focusable, sortedRows);
    // Control 9 at (720, 420) shares a row with 29 at (900, 410) and 38 at (980, 410), so they go
    // left to right. Control 32 at y 430 is 10 below control 9 but 20 below the row's top, so it
    // starts the next row.
    EXPECT_EQ(TabOrderByRows(), rows);

    QWidget* start = t->window.control(rows.front());
    std::vector<int> chain;
    QWidget* w = start;
    // The chain is a ring, so the walk ends on coming back to the start; the size limit stops it
    // if controls turn up more often than they should.
    do {
        // Qt's focus chain also runs through widgets that Tab skips and through inner parts such
        // as a spin box's line edit; only the listed controls are noted.
        for (int id : focusable)
            if (t->window.control(id) == w) chain.push_back(id);
        w = w->nextInFocusChain();
    } while (w && w != start && chain.size() <= focusable.size());
    EXPECT_EQ(chain, rows);
}

TEST_F(Controls, EveryControlButTheFramesHasATooltip) {
    for (int id = 0; id < kControlCount; ++id) {
        SCOPED_TRACE(id);
        const bool frame = qobject_cast<QGroupBox*>(t->window.control(id)) != nullptr;
        // Checks both ways at once: a frame with a tooltip fails just as another control without
        // one does.
        EXPECT_EQ(t->window.control(id)->toolTip().isEmpty(), frame);
    }
}

TEST_F(Controls, MenusHoldTheirItemsInOrderWithMnemonicsAndStandardKeys) {
    const QList<QAction*> menus = t->window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 6);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Edit");
    EXPECT_EQ(menus[2]->text(), "&View");
    EXPECT_EQ(menus[3]->text(), "&Look");
    EXPECT_EQ(menus[4]->text(), "C64 &Program");  // its items: program_menu_test.cpp
    EXPECT_EQ(menus[5]->text(), "&About");
    struct Item {
        QString label;
        QKeySequence key;
    };
    // Flattens a menu into label and key pairs for comparison. Separators become "-" with no key,
    // so their places are checked along with the items.
    auto items = [](QAction* menu) {
        std::vector<Item> out;
        for (QAction* a : menu->menu()->actions()) {
            if (a->isSeparator()) {
                out.push_back({QStringLiteral("-"), {}});
                continue;
            }
            EXPECT_FALSE(a->isCheckable());
            out.push_back({PlainText(a->text()), a->shortcut()});  // the mnemonics: keys_test.cpp
        }
        return out;
    };
    const auto expectItems = [&](QAction* menu, const std::vector<Item>& expected) {
        const std::vector<Item> got = items(menu);
        // Leaves only this lambda, before the loop could index past the shorter list; the other
        // menus are still compared.
        ASSERT_EQ(got.size(), expected.size()) << menu->text().toStdString();
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].label, expected[i].label);
            EXPECT_EQ(got[i].key, expected[i].key) << expected[i].label.toStdString();
        }
    };
    // An empty key sequence equals the shortcut of an action without one, so `none` asserts that
    // no key is set.
    const QKeySequence none;
    expectItems(menus[0], {{"New", QKeySequence("Ctrl+N")},
                           {"Open", QKeySequence("Ctrl+O")},
                           {"Open Recent", none},
                           {"Open Project", none},
                           {"-", none},
                           {"Open Bitmap", none},
                           {"Open AVI", none},
                           {"Open Codebook 8x8", none},
                           {"Open Codebook 16x16", none},
                           {"-", none},
                           {"Save", QKeySequence("Ctrl+S")},
                           {"Save As", QKeySequence("Ctrl+Shift+S")},
                           {"-", none},
                           {"Export", none},
                           {"Export Again", QKeySequence("Ctrl+E")},
                           {"Export As", QKeySequence("Ctrl+Shift+E")},
                           {"-", none},
                           {"Exit", QKeySequence("Ctrl+Q")}});
    // Separators count in the index: items 4, 9 and 12 are separators, which puts Export at 13. An
    // item added above it moves this number.
    QAction* exportMenu = menus[0]->menu()->actions()[13];
    ASSERT_NE(exportMenu->menu(), nullptr);
    expectItems(exportMenu, {{"Save Converted Bitmap", none},
                             {"Save Codebook 8x8", none},
                             {"Save Codebook 16x16", none},
                             {"Save C64 Bitmap Preview", none},
                             {"Save C64 VQ Frame", none},
                             {"Save C64 Codebook", none},
                             {"Save C64 Colours", none},
                             {"Save C64 Program", none},
                             {"Save C64 Animation", none},
                             {"Save C64 Disk Image", none},
                             {"Save C64 Cartridge", none}});
    expectItems(menus[1], {{"Undo", QKeySequence("Ctrl+Z")},
                           {"Redo", QKeySequence("Ctrl+Shift+Z")},
                           {"Process", QKeySequence("F5")}});
    expectItems(menus[2], {{"Zoom 1x", QKeySequence("Ctrl+1")},
                           {"Zoom 2x", QKeySequence("Ctrl+2")},
                           {"Zoom 3x", QKeySequence("Ctrl+3")}});
    expectItems(menus[5], {{"Credits", none}, {"Quick Help", QKeySequence("F1")}, {"About VE Zozu", none}});
}

TEST_F(Controls, WindowFrameTitlePlaceAndClientArea) {
    MainWindow& w = t->window;
    // [*] is Qt's place for the unsaved-changes mark; windowTitle() returns it as it was set, even
    // when no mark is shown.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Untitled[*] \u2014 VE Zozu"));
    EXPECT_EQ(w.pos(), QPoint(169, 18));
    EXPECT_EQ(w.width(), 1054);
    // The menu bar takes its height from the 873-pixel layout; the status bar
    // sits below it.
    const int menuHeight = w.menuBar()->height();
    EXPECT_EQ(w.clientArea()->mapTo(&w, QPoint(0, 0)), QPoint(0, menuHeight));
    EXPECT_EQ(w.clientArea()->width(), 1054);
    // The area never drops below 850, where the progress bar ends (830 + 20). A menu bar of 22
    // pixels gives 851; one of 30 would leave 843, so 850 holds.
    EXPECT_EQ(w.clientArea()->height(), std::max(873 - menuHeight, 850));
    EXPECT_EQ(w.height(), menuHeight + w.clientArea()->height() + w.statusBar()->height());
    EXPECT_EQ(w.statusBar()->mapTo(&w, QPoint(0, 0)).y(), menuHeight + w.clientArea()->height());
    // The whole layout is shown: nothing to scroll on a screen this size.
    EXPECT_FALSE(w.scrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(w.scrollArea()->verticalScrollBar()->isVisible());
    // The progress bar, the lowest control, lies inside the layout.
    EXPECT_LE(w.control(0)->geometry().bottom(), w.clientArea()->height() - 1);

    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    // Maximised, the views grow.
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
}

TEST_F(Controls, StartUpSettingsMatchTheControls) {
    const Settings& s = t->ws.settings;
    // The setting is one less than the number shown: 256 in the box is 255 here.
    EXPECT_EQ(s.CodebookLimit, static_cast<QSpinBox*>(t->window.control(8))->value() - 1);
    EXPECT_EQ(s.IterationCount, static_cast<QSpinBox*>(t->window.control(9))->value());
    EXPECT_EQ(s.SourceFrame, static_cast<QSpinBox*>(t->window.control(16))->value());
    EXPECT_EQ(s.FrameCount, static_cast<QSpinBox*>(t->window.control(18))->value());
    EXPECT_EQ(s.DitherStrength, static_cast<QSpinBox*>(t->window.control(33))->value());
    // The box counts in hundreds: 8 shown is a threshold of 800.
    EXPECT_EQ(s.PruneThreshold, static_cast<QSpinBox*>(t->window.control(39))->value() * 100);
    // The combo index is compared with the enum's number, so the items and the enum values must
    // keep the same order.
    EXPECT_EQ(int(s.InitMethod), static_cast<QComboBox*>(t->window.control(25))->currentIndex());
    EXPECT_EQ(int(s.ClusteringMethod), static_cast<QComboBox*>(t->window.control(46))->currentIndex());
    EXPECT_EQ(index(s.BlockMode), static_cast<QComboBox*>(t->window.control(56))->currentIndex());
}

TEST(Banner, BuiltInPictureDecodesToTheBannerSizeAndIsNotBlank) {
    Workspace ws;
    Picture& banner = ws.picture(PictureId::Banner);
    ASSERT_TRUE(LoadBanner(banner));
    // The same size as control 31, so the view shows the banner unscaled.
    EXPECT_EQ(banner.width(), 1030);
    EXPECT_EQ(banner.height(), 54);
    int nonBlack = 0;
    for (Colour c : banner.pixels()) nonBlack += c != 0;
    // More than half of the 55620 pixels, 27810, must differ from black; a decoder that fills only
    // a small part would fail.
    EXPECT_GT(nonBlack, 1030 * 54 / 2);
    // The stored bytes are a JPEG file.
    const auto bytes = BannerJpeg();
    ASSERT_GT(bytes.size(), 4u);
    // FF D8 is the start-of-image marker that opens a JPEG file.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
}

}  // namespace
}  // namespace vz::shell::testing
