// "Open AVI" in the look's fit and levels: every frame becomes exactly the
// frame "Open Bitmap" makes of the same picture, in each fit; a change of fit
// or levels imports the video again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/open_video.h"
#include "app/look_controls.h"
#include "marked_picture.h"
#include "video_fixture.h"
#include "tiny_fit_cases.h"
#include "video_test_support.h"
#include "workspace/bmp_file.h"

namespace vz::test {
namespace {

// A wide frame with a picture that differs between its left, middle and
// right, and a dim range for the levels to stretch.
Picture WideFrame(int index) {
    Picture p(480, 180);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const int band = x < 120 ? 60 : x < 360 ? 90 + (x + y + 7 * index) % 40 : 40;
            p.setPixel(x, y, rgbColour(band, band + (y % 3), band - (x % 3)));
        }
    return p;
}

struct FitCase {
    const char* name;
    FitKind fit;
    LevelsKind levels;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

struct Session {
    Workspace ws;
    RecordingDisplay display;
    Application app{ws, display};
    explicit Session(const FitCase& c, int frameCount = 1) {
        ws.settings.FrameCount = frameCount;
        LookSettings look;
        look.fit = c.fit;
        look.levels = c.levels;
        SetLook(app, look);
    }
};

class VideoFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(VideoFit, EachFrameIsWhatOpenBitmapMakesOfIt) {
    const FitCase c = GetParam();
    TempFolder dir;
    const std::vector<Picture> frames{WideFrame(0), WideFrame(1), WideFrame(2)};
    VideoFixture fixture;
    fixture.width = 480;
    fixture.height = 180;
    WriteVideo(dir / "wide.avi", fixture, frames);

    auto video = std::make_unique<Session>(c, 3);
    const Status s = OpenVideo(video->app, dir / "wide.avi");
    ASSERT_TRUE(s) << s.message;
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(WriteBmp(frames[k], dir / "frame.bmp").ok);
        auto picture = std::make_unique<Session>(c);
        ASSERT_TRUE(OpenBitmap(picture->app, dir / "frame.bmp"));
        const Sample* got = video->ws.frame(1 + k);
        const Sample* want = picture->ws.sourceFrame();
        int differences = 0;
        for (int i = 0; i < kFrameSamples; ++i) differences += got[i] != want[i];
        EXPECT_EQ(differences, 0) << "frame " << k;
    }
    const Sample* first = video->ws.frame(1);
    if (c.fit == FitKind::Contain) {
        // 480x180 scaled by 2/3 to 320x120, centred: black bars of 40 rows.
        EXPECT_EQ(first[0], 0);
        EXPECT_EQ(first[39 * kFrameWidth + 160], 0);
        EXPECT_EQ(first[160 * kFrameWidth + 160], 0);
        EXPECT_NE(first[100 * kFrameWidth + 160], 0);
    }
    if (c.fit == FitKind::Cut) {
        EXPECT_EQ(first[190 * kFrameWidth + 5], 0) << "the rows below the frame stay as they were";
    }
    if (c.levels == LevelsKind::Auto) {
        // Measured on the frame's own part of the view, never on the bars:
        // its darkest part becomes black.
        const int rows = c.fit == FitKind::Contain ? 40 : 0;
        const Sample* begin = first + rows * kFrameWidth;
        const auto [low, high] = std::minmax_element(begin, first + (kFrameHeight - rows) * kFrameWidth);
        EXPECT_EQ(*low, 0);
        EXPECT_GE(*high, 140);
    }
}

INSTANTIATE_TEST_SUITE_P(Fits, VideoFit,
                         ::testing::Values(FitCase{"Cut", FitKind::Cut, LevelsKind::AsIs},
                                           FitCase{"Contain", FitKind::Contain, LevelsKind::AsIs},
                                           FitCase{"Cover", FitKind::Cover, LevelsKind::AsIs},
                                           FitCase{"CoverAutoLevels", FitKind::Cover, LevelsKind::Auto},
                                           FitCase{"ContainAutoLevels", FitKind::Contain, LevelsKind::Auto},
                                           FitCase{"CutAutoLevels", FitKind::Cut, LevelsKind::Auto}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames of odd and tiny sizes are fitted as "Open Bitmap" fits such pictures.
class TinyVideoFit : public ::testing::TestWithParam<std::tuple<TinyFitCase, FitKind>> {};

TEST_P(TinyVideoFit, EachFrameTakesItsRectangleInItsOwnGrey) {
    const auto [c, fit] = GetParam();
    TempFolder dir;
    Picture grey(c.width, c.height);
    std::fill(grey.pixels().begin(), grey.pixels().end(), greyColour(kTinyFitGrey));
    VideoFixture fixture;
    fixture.width = c.width;
    fixture.height = c.height;
    WriteVideo(dir / "tiny.avi", fixture, {grey, grey});

    Session s(FitCase{"tiny", fit, LevelsKind::AsIs}, 2);
    const Status st = OpenVideo(s.app, dir / "tiny.avi");
    ASSERT_TRUE(st) << st.message;
    for (int k = 1; k <= 2; ++k) {
        const Sample* got = s.ws.frame(k);
        EXPECT_EQ(SamplesOffTheFit(c, fit, [&](int x, int y) { return int(got[y * kFrameWidth + x]); }), 0)
            << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyVideoFit,
                         ::testing::Combine(::testing::ValuesIn(kTinyFitCases),
                                            ::testing::Values(FitKind::Contain, FitKind::Cover)),
                         [](const auto& info) { return TinyFitName(info.param); });

// A frame larger than 4096 pixels is fitted whole, not its top-left part.
TEST(LargeVideoFit, ShowsTheWholeFrame) {
    TempFolder dir;
    const MarkedPicture marked{5000, 3000};
    WriteMjpegOfSizes(dir / "large.avi", {marked.picture()});
    for (const FitKind fit : {FitKind::Contain, FitKind::Cover}) {
        SCOPED_TRACE(fit == FitKind::Cover ? "cover" : "contain");
        auto s = std::make_unique<Session>(FitCase{"large", fit, LevelsKind::AsIs});
        const Status st = OpenVideo(s->app, dir / "large.avi");
        ASSERT_TRUE(st) << st.message;
        const Sample* got = s->ws.frame(1);
        EXPECT_EQ(marked.faultsOf(fit, [&](int x, int y) { return int(got[y * kFrameWidth + x]); }), "");
    }
}

// A new fit after an import reads the video again, into the frames it filled.
TEST(VideoFitChange, ImportsTheVideoAgain) {
    TempFolder dir;
    VideoFixture fixture;
    fixture.width = 480;
    fixture.height = 180;
    WriteVideo(dir / "wide.avi", fixture, {WideFrame(0), WideFrame(1)});
    auto s = std::make_unique<Session>(FitCase{"Cut", FitKind::Cut, LevelsKind::AsIs}, 2);
    ASSERT_TRUE(OpenVideo(s->app, dir / "wide.avi"));
    const std::vector<Sample> cut(s->ws.frame(2), s->ws.frame(2) + kFrameSamples);

    ASSERT_TRUE(SetFit(s->app, FitKind::Cover));
    auto cover = std::make_unique<Session>(FitCase{"Cover", FitKind::Cover, LevelsKind::AsIs}, 2);
    ASSERT_TRUE(OpenVideo(cover->app, dir / "wide.avi"));
    const std::vector<Sample> after(s->ws.frame(2), s->ws.frame(2) + kFrameSamples);
    EXPECT_NE(after, cut);
    EXPECT_EQ(after, std::vector<Sample>(cover->ws.frame(2), cover->ws.frame(2) + kFrameSamples));
    EXPECT_EQ(s->ws.settings.VideoFramesRead, 2);

    // A picture opened after the video is what a change reopens.
    ASSERT_TRUE(WriteBmp(WideFrame(5), dir / "still.bmp").ok);
    ASSERT_TRUE(OpenBitmap(s->app, dir / "still.bmp"));
    EXPECT_TRUE(s->app.lastVideo.empty());
}

}  // namespace
}  // namespace vz::test
