// Nothing looks dead and nothing happens unannounced: controls that cannot act
// are disabled, the status bar says what happened and what comes next, the
// window fits the screen, and the views can be seen enlarged.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/c64_screen.h"
#include "app/controls.h"
#include "app/look_controls.h"
#include "app/version.h"
#include "file_bytes.h"
#include "picture_writers.h"
#include "shell/window_fit.h"
#include "shell/zoom_window.h"
#include "window_fixture.h"

namespace vz::shell::testing {
namespace {

// Each channel wraps at 256 on its own, which gives many colours and hard edges: at (300, 100) red
// is 44, green 500 % 256 = 244 and blue 30000 % 256 = 48.
Picture Scene() {
    Picture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p.setPixel(x, y, rgbColour(x % 256, (y * 5) % 256, (x * y) % 256));
    return p;
}

class States : public ::testing::Test {
protected:
    // The initialiser of t runs before this body although t is declared further down, so the
    // folder already exists when the picture is written.
    States() { vz::test::WriteFileBytes(t->folder / "scene.bmp", vz::test::MakeBmp24(Scene())); }
    bool enabled(int id) const { return t->window.control(id)->isEnabled(); }
    // Aims near the left end instead of the widget's centre, the default, because Qt accepts a
    // click on a check box only over its box and label. Being a real mouse click, it has no effect
    // on a disabled control.
    void check(int id) { QTest::mouseClick(t->window.control(id), Qt::LeftButton, {}, QPoint(6, 10)); }
    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();
};

TEST_F(States, ControlsThatCannotActAreDisabled) {
    // At start: no picture to process, no hires for "2 Colors", nothing to
    // undo, only black codebooks to clear.
    EXPECT_FALSE(enabled(id::Process));
    for (int id : {id::ClearCodebook8x8, id::ClearCodebook16x16, id::ClearCodebook24x21}) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(enabled(id::TwoColours));
    EXPECT_FALSE(enabled(id::SaveBlockX2));
    EXPECT_FALSE(t->window.undoAction()->isEnabled());
    EXPECT_FALSE(t->window.redoAction()->isEnabled());
    // Everything else can act.
    for (int id : {8, 9, 16, 18, 25, 29, 32, 33, 37, 39, 46, 51, 52, 56}) EXPECT_TRUE(enabled(id)) << id;

    // Hires is what makes "2 Colors" available, so it has to be switched on before the next click
    // can do anything.
    check(id::HiresC64);
    EXPECT_TRUE(enabled(id::TwoColours));
    check(id::TwoColours);
    // Shows that the click changed the setting and not just the look of the box.
    EXPECT_EQ(t->ws.settings.TwoColours, 1);
    // The second click turns hires off again, which must disable "2 Colors" even though it was
    // left checked.
    check(id::HiresC64);
    EXPECT_FALSE(enabled(id::TwoColours));

    t->choose(MenuItem::OpenBitmap, t->folder / "scene.bmp");
    EXPECT_TRUE(enabled(id::Process));
    // Opening a picture counts as a step that can be undone, so this one command changes both the
    // Process button and the undo action.
    EXPECT_TRUE(t->window.undoAction()->isEnabled());

    // A trained codebook can be cleared; clearing it disables its button again.
    SetIterationLoop(t->app, 1);
    static_cast<QPushButton*>(t->window.control(id::Process))->click();
    EXPECT_TRUE(enabled(id::ClearCodebook8x8));
    // Process trained only the 8x8 codebook under these settings, so each clear button has to
    // follow its own codebook and not the fact that something was trained.
    EXPECT_FALSE(enabled(id::ClearCodebook16x16));
    static_cast<QPushButton*>(t->window.control(id::ClearCodebook8x8))->click();
    EXPECT_FALSE(enabled(id::ClearCodebook8x8));
}

TEST_F(States, TheStatusBarSaysWhatHappenedAndWhatToDoNext) {
    // Nothing has been triggered yet, so this hint comes from start-up alone.
    EXPECT_TRUE(t->window.statusText().startsWith("Open a picture first")) << t->window.statusText().toStdString();

    t->choose(MenuItem::OpenBitmap, t->folder / "scene.bmp");
    QString s = t->window.statusText();
    // Looks for the parts that matter, the file, the frame and the next step, and leaves the
    // wording between them free.
    EXPECT_TRUE(s.contains("scene.bmp") && s.contains("frame 1") && s.contains("Process")) << s.toStdString();

    SetIterationLoop(t->app, 1);
    static_cast<QPushButton*>(t->window.control(id::Process))->click();
    s = t->window.statusText();
    EXPECT_TRUE(s.contains("codewords in use") && s.contains(" s")) << s.toStdString();

    t->choose(MenuItem::SaveC64VQFrame, t->folder / "out.vqframe");
    EXPECT_TRUE(t->window.statusText().contains("Saved")) << t->window.statusText().toStdString();

    // This file was never written, so the open fails, and the status bar must name the file before
    // the reason.
    t->choose(MenuItem::OpenBitmap, t->folder / "missing.bmp");
    s = t->window.statusText();
    EXPECT_TRUE(s.startsWith("missing.bmp: ")) << s.toStdString();

    // click() does nothing on a disabled button, so this also relies on the failed open having
    // left the trained codebook and its button alone.
    static_cast<QPushButton*>(t->window.control(id::ClearCodebook8x8))->click();  // trained by Process above
    EXPECT_TRUE(t->window.statusText().contains("Cleared the 8x8 codebook")) << t->window.statusText().toStdString();

    // The picture starts at client (20, 90), so this hits its pixel (50, 50), in the 8x8 cell (6,
    // 6) as 50 / 8 = 6.
    t->clickAt(20 + 50, 90 + 50);
    EXPECT_TRUE(t->window.statusText().contains("codeword")) << t->window.statusText().toStdString();
}

TEST_F(States, StatusMessagesOfTheApplicationAreShownWithTheCommandsOwn) {
    // Sent to the Display directly, outside any command, so that it is still waiting when the next
    // command puts its own summary together.
    t->display.statusMessage("2 frames read");
    EXPECT_EQ(t->window.statusText(), "2 frames read");  // shown at once
    t->choose(MenuItem::OpenBitmap, t->folder / "scene.bmp");
    // Sent before the command: not repeated after it.
    EXPECT_FALSE(t->window.statusText().contains("frames read"));
}

TEST_F(States, OpeningMenusKeepsTheLastMessage) {
    t->choose(MenuItem::OpenBitmap, t->folder / "scene.bmp");
    const QString opened = t->window.statusText();
    ASSERT_TRUE(opened.startsWith("Opened scene.bmp")) << opened.toStdString();
    QAction* openBitmap = t->window.menuAction(MenuItem::OpenBitmap);
    QAction* openAvi = t->window.menuAction(MenuItem::OpenAvi);
    auto* file = qobject_cast<QMenu*>(openBitmap->parent());
    ASSERT_NE(file, nullptr);
    const auto pointAt = [file](QAction* item) {
        QTest::mouseMove(file, file->actionGeometry(item).center());
        QApplication::processEvents();
    };
    // The menu bar opens "File"; the pointer goes over items without a tip.
    t->window.menuBar()->setActiveAction(file->menuAction());
    ASSERT_TRUE(file->isVisible());
    pointAt(openBitmap);
    ASSERT_EQ(file->activeAction(), openBitmap);
    pointAt(openAvi);
    EXPECT_EQ(t->window.statusText(), opened);
    // An item with a tip shows it while the pointer is over it.
    openBitmap->setStatusTip(QStringLiteral("Opens a picture"));
    pointAt(openBitmap);
    EXPECT_EQ(t->window.statusText(), "Opens a picture");
    pointAt(openAvi);
    EXPECT_EQ(t->window.statusText(), opened);
    file->hide();
    EXPECT_EQ(t->window.statusText(), opened);
}

TEST_F(States, AboutQuickHelpAndCreditsSayWhatTheyShould) {
    t->window.aboutAction()->trigger();
    t->window.quickHelpAction()->trigger();
    // Fatal, because the lines below index both entries. The scripted prompts record the boxes
    // instead of opening them, so nothing blocks the test.
    ASSERT_EQ(t->prompts.messages.size(), 2u);
    EXPECT_EQ(t->prompts.messages[0].first, "About VE Zozu");
    // Built from pointer and length, so the version text needs no terminating null.
    EXPECT_TRUE(t->prompts.messages[0].second.contains(QString::fromUtf8(kVersion.data(), qsizetype(kVersion.size()))));
    EXPECT_EQ(t->prompts.messages[1].first, "VE Zozu Help");
    EXPECT_TRUE(t->prompts.messages[1].second.contains("Process"));
}

TEST_F(States, TheZoomWindowShowsTheC64ViewAndCodebooksEnlargedPixelForPixel) {
    t->choose(MenuItem::OpenBitmap, t->folder / "scene.bmp");
    for (int factor : {2, 3, 1, -2}) {
        SCOPED_TRACE(factor);
        if (factor < 0) {
            // In a colour look: the C64 view and its codebook in the palette's colours.
            factor = -factor;
            ASSERT_TRUE(SetLookPreset(t->app, LookPreset::Colour));
            const C64Screen& screen = C64ScreenOf(t->ws);
            ASSERT_TRUE(screen.inColour());
            // Each pixel the colour screen's, but where the selection's outline is drawn.
            const auto shows = [](const std::vector<Colour>& colours, const Picture& p) {
                return std::equal(colours.begin(), colours.end(), p.pixels().begin(),
                                  [](Colour a, Colour b) { return a == b || b == kWhite; });
            };
            EXPECT_TRUE(shows(screen.viewColour, t->ws.picture(PictureId::C64)));
            EXPECT_TRUE(shows(screen.codebook8x8Colour, t->ws.picture(PictureId::C64Codebook8x8)));
        }
        t->window.zoomAction(factor)->trigger();
        ZoomWindow* zoom = t->window.zoomWindow();
        ASSERT_NE(zoom, nullptr);
        EXPECT_TRUE(zoom->isVisible());
        ZoomedPictures* shown = zoom->pictures();
        EXPECT_EQ(shown->factor(), factor);
        const QImage image = shown->grab().toImage();
        for (const auto& [id, label] : ZoomedPictures::kShown) {
            const Picture& p = t->ws.picture(id);
            const QRect place = shown->placeOf(id);
            ASSERT_EQ(place.size(), QSize(p.width() * factor, p.height() * factor));
            int mismatches = 0;
            for (int y = 0; y < place.height(); y += 7)
                for (int x = 0; x < place.width(); x += 5) {
                    const QRgb c = image.pixel(place.x() + x, place.y() + y);
                    mismatches += rgbColour(qRed(c), qGreen(c), qBlue(c)) != p.pixel(x / factor, y / factor);
                }
            EXPECT_EQ(mismatches, 0) << int(id);
        }
    }
}

TEST(WindowFit, KeepsItsPlaceWhereItFitsAndShrinksIntoSmallScreens) {
    // The frame's corner goes to (169, 18); the client area is 1054 x 893.
    const QPoint wantedAt(169, 18);
    const QSize client(1054, 893);
    const QMargins titleBar(2, 28, 2, 2);
    const struct {
        QRect available;
        QMargins frame;
        QRect placed;  // the frame's corner and the client's size
    } cases[] = {
        {{0, 0, 1280, 1024}, {}, {169, 18, 1054, 893}},   // fits as it is
        {{0, 0, 1024, 768}, {}, {0, 0, 1024, 768}},       // too small both ways
        {{0, 0, 1280, 800}, {}, {169, 0, 1054, 800}},     // too low only
        {{0, 24, 1280, 1000}, {}, {169, 24, 1054, 893}},  // a panel at the top
        {{0, 0, 640, 512}, {}, {0, 0, 640, 512}},         // 1280x1024 at scale factor 2
        {{1280, 0, 1024, 768}, {}, {1280, 0, 1024, 768}}, // a second screen
        // With a title bar and borders, the frame is fitted: its corner stays
        // where it fits, and the client area is what the frame leaves.
        {{0, 0, 1280, 1024}, titleBar, {169, 18, 1054, 893}},
        {{0, 0, 1024, 768}, titleBar, {0, 0, 1020, 738}},
        {{0, 0, 1280, 900}, titleBar, {169, 0, 1054, 870}},
        {{0, 0, 960, 540}, titleBar, {0, 0, 956, 510}},  // 1920x1080 at scale factor 2
        {{0, 30, 1280, 994}, titleBar, {169, 30, 1054, 893}},
    };
    for (const auto& c : cases) {
        const WindowPlace placed = FitWindow(wantedAt, client, c.available, c.frame);
        EXPECT_EQ(QRect(placed.frameTopLeft, placed.clientSize), c.placed)
            << c.available.width() << "x" << c.available.height() << " frame top " << c.frame.top();
    }
    EXPECT_EQ(FitWindow(wantedAt, client, QRect()), (WindowPlace{wantedAt, client}));
}

}  // namespace
}  // namespace vz::shell::testing
