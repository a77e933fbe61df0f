// The window uses the screen: with room, the source and C64 views grow by
// whole multiples with the other controls beside them; the zoom window opens
// beside the main one, names its pictures and takes its own zoom keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>

#include "file_bytes.h"
#include "picture_writers.h"
#include "shell/control_layout.h"
#include "shell/picture_view.h"
#include "shell/view_scale.h"
#include "shell/window_fit.h"
#include "shell/zoom_window.h"
#include "window_fixture.h"

namespace vz::shell::testing {
namespace {

constexpr int kClassicHeight = 850;

bool IsFrame(int id) { return ControlTable()[std::size_t(id)].kind == ControlKind::Frame; }

TEST(ViewScale, OneIsTheFixedLayoutAndLargerScalesKeepItsShape) {
    for (const ControlSpec& c : ControlTable())
        EXPECT_EQ(PlaceAt(c.id, 1), QRect(c.x, c.y, c.width, c.height)) << c.id;
    EXPECT_EQ(LayoutSize(1, kClassicHeight), QSize(kClientWidth, kClassicHeight));
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        const QRect room(QPoint(0, 0), LayoutSize(scale, kClassicHeight));
        for (int a = 0; a < kControlCount; ++a) {
            EXPECT_TRUE(room.contains(PlaceAt(a, scale))) << a;
            for (int b = a + 1; b < kControlCount; ++b) {
                // Controls touch where they did, and frames hold what they held.
                EXPECT_EQ(PlaceAt(a, scale).intersects(PlaceAt(b, scale)), PlaceAt(a, 1).intersects(PlaceAt(b, 1)))
                    << a << " and " << b;
                for (auto [outer, inner] : {std::pair{a, b}, std::pair{b, a}}) {
                    if (IsFrame(outer) && PlaceAt(outer, 1).contains(PlaceAt(inner, 1))) {
                        EXPECT_TRUE(PlaceAt(outer, scale).contains(PlaceAt(inner, scale))) << outer << " " << inner;
                    }
                }
            }
        }
        for (int view : {id::SourceView, id::C64View}) {
            EXPECT_EQ(PictureScaleAt(view, scale), scale);
            EXPECT_EQ(PlaceAt(view, scale).size(), QSize(320, 200) * scale);
        }
        for (int view : {id::DestView, id::Codebook8x8View, id::Codebook24x21View, id::BannerView})
            EXPECT_EQ(PictureScaleAt(view, scale), 1) << view;
    }
}

TEST(ViewScale, TheLargestScaleThatFitsIsChosen) {
    const struct {
        QSize room;
        int scale;
    } cases[] = {
        {{1054, 850}, 1},  {{1024, 700}, 1},  {{1600, 900}, 1},  // 2x needs more height
        {{1920, 1000}, 2},  // 1920x1080, maximised, menu, title and status bars taken off
        {{1920, 1300}, 2},  {{2560, 1360}, 2}, {{2560, 1400}, 3}, {{3840, 2000}, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewScaleFor(c.room, kClassicHeight), c.scale) << c.room.width() << "x" << c.room.height();
}

Picture Scene() {
    Picture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p.setPixel(x, y, rgbColour(x % 256, (y * 5) % 256, (x * y) % 256));
    return p;
}

TEST(ViewScale, AnEnlargedWindowDrawsTheViewsLargerAndPicksWhereTheFixedLayoutWould) {
    WindowUnderTest t;
    vz::test::WriteFileBytes(t.folder / "scene.bmp", vz::test::MakeBmp24(Scene()));
    t.choose(MenuItem::OpenBitmap, t.folder / "scene.bmp");
    MainWindow& w = t.window;
    ASSERT_EQ(w.viewScale(), 1);
    // The test screen is smaller than the room 2x needs: the views' area
    // is given that room as a maximised window on 1920x1080 would give it.
    w.scrollArea()->resize(1920, 1000);
    ASSERT_EQ(w.viewScale(), 2);
    EXPECT_EQ(w.clientArea()->width(), LayoutSize(2, kClassicHeight).width());
    auto* source = static_cast<PictureView*>(w.control(id::SourceView));
    EXPECT_EQ(source->size(), QSize(640, 400));
    const QImage shown = source->grab().toImage();
    const Picture& picture = t.ws.picture(PictureId::Source);
    int mismatches = 0;
    for (int y = 0; y < 400; y += 7)
        for (int x = 0; x < 640; x += 5) {
            const QRgb c = shown.pixel(x, y);
            mismatches += rgbColour(qRed(c), qGreen(c), qBlue(c)) != picture.pixel(x / 2, y / 2);
        }
    EXPECT_EQ(mismatches, 0);
    // A click reports the fixed layout's position, which the application picks at.
    QPoint reported;
    QObject::connect(source, &PictureView::clicked, [&](QPoint at) { reported = at; });
    QTest::mouseClick(source, Qt::LeftButton, {}, QPoint(2 * 37 + 1, 2 * 21 + 1));
    EXPECT_EQ(reported, QPoint(20 + 37, 90 + 21));
    // Back to its own size, the fixed layout again.
    w.resize(1054, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.viewScale(), 1);
    EXPECT_EQ(w.control(id::C64View)->geometry(), QRect(720, 90, 320, 200));
    EXPECT_EQ(w.clientArea()->width(), kClientWidth);
}

TEST(ZoomWindow, OpensBesideTheMainWindowWhereThereIsRoom) {
    const QRect screen(0, 0, 1920, 1080);
    const struct {
        QRect main;
        QSize wanted;
        QRect placed;
    } cases[] = {
        {{169, 18, 1054, 900}, {600, 700}, {1223, 18, 600, 700}},  // room on the right
        {{169, 18, 1054, 900}, {1000, 700}, {1223, 18, 697, 700}},  // shrunk to the room
        {{800, 18, 1054, 900}, {600, 700}, {200, 18, 600, 700}},  // more room on the left
        {{0, 500, 1054, 900}, {600, 700}, {1054, 380, 600, 700}},  // kept on the screen
        {{0, 0, 1920, 1080}, {600, 700}, {1560, 0, 360, 700}},  // maximised: over it, narrowest
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceBeside(c.main, c.wanted, screen, 360), c.placed) << c.main.x() << "," << c.main.y();
}

TEST(ZoomWindow, NamesItsPicturesAndTakesItsOwnZoomKeys) {
    WindowUnderTest t;
    t.window.zoomAction(2)->trigger();
    ZoomWindow* zoom = t.window.zoomWindow();
    ASSERT_NE(zoom, nullptr);
    ZoomedPictures* pictures = zoom->pictures();
    QRect above;
    for (const auto& [id, label] : ZoomedPictures::kShown) {
        const QRect name = pictures->labelOf(id), place = pictures->placeOf(id);
        EXPECT_EQ(name.bottom() + 1, place.top()) << label;
        EXPECT_FALSE(name.intersects(above)) << label;  // clear of the picture before
        above = place;
    }
    for (int factor : {3, 1, 2}) {
        QAction* key = zoom->zoomAction(factor);
        EXPECT_EQ(key->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + factor)));
        EXPECT_EQ(key->shortcutContext(), Qt::WindowShortcut);  // its own window's
        EXPECT_TRUE(zoom->actions().contains(key));
        key->trigger();
        EXPECT_EQ(pictures->factor(), factor);
    }
}

}  // namespace
}  // namespace vz::shell::testing
