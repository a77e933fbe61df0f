// "contain", "cover" and a JPEG's EXIF orientation on pictures of other sizes.
#include <gtest/gtest.h>

#include "file_bytes.h"
#include "fixtures.h"
#include "input/grey_capture.h"
#include "input/picture_fit.h"
#include "picture_writers.h"
#include "temp_folder.h"
#include "tiny_fit_cases.h"

namespace vz {
namespace {

Picture bands(int w, int h, const std::function<int(int x, int y)>& grey) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, greyColour(grey(x, y)));
    return p;
}

int at(const Picture& p, int x, int y) { return greyOf(p.pixel(x, y)); }

TEST(PictureFit, ContainScalesToFitWithBlackBars) {
    test::TempFolder dir;
    // 640x200: white left half, grey right half; fits as 320x100, rows 50..149.
    test::WriteFileBytes(dir / "wide.bmp", test::MakeBmp24(bands(640, 200, [](int x, int) { return x < 320 ? 255 : 100; })));
    Picture frame(320, 200);
    PictureArea covered;
    ASSERT_TRUE(LoadFittedPicture(dir / "wide.bmp", FitKind::Contain, frame, &covered).ok);
    EXPECT_EQ(covered, (PictureArea{0, 50, 320, 100}));  // where the levels are measured
    EXPECT_EQ(at(frame, 80, 100), 255);
    EXPECT_EQ(at(frame, 240, 100), 100);
    EXPECT_EQ(at(frame, 80, 20), 0);
    EXPECT_EQ(at(frame, 240, 180), 0);
    EXPECT_NEAR(at(frame, 80, 52), 255, 2);
}

TEST(PictureFit, CoverFillsTheFrameWithTheCentredPart) {
    test::TempFolder dir;
    // 200x400: white top, grey 100 middle (rows 133..266), black bottom; the
    // centred 200x125 lies in the middle band.
    test::WriteFileBytes(dir / "tall.bmp", test::MakeBmp24(bands(200, 400, [](int, int y) {
                             return y < 133 ? 255 : y < 267 ? 100 : 0;
                         })));
    Picture frame(320, 200);
    ASSERT_TRUE(LoadFittedPicture(dir / "tall.bmp", FitKind::Cover, frame).ok);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{319, 0}, std::pair{160, 100}, std::pair{0, 199}, std::pair{319, 199}})
        EXPECT_NEAR(at(frame, x, y), 100, 2) << x << "," << y;
}

TEST(PictureFit, AJpegsExifOrientationIsApplied) {
    test::TempFolder dir;
    // 200 wide, 320 tall, white top half: turned a quarter clockwise (EXIF 6)
    // it is 320x200 with the white half on the right.
    test::JpegCompression job;
    job.width = 200;
    job.height = 320;
    job.scanline = [](int y, std::uint8_t* row) {
        for (int x = 0; x < 200 * 3; ++x) row[x] = y < 160 ? 255 : 0;
    };
    const test::Bytes jpeg = test::CompressJpeg(job);
    test::WriteFileBytes(dir / "turned.jpg", test::WithExifOrientation(jpeg, 6));
    Picture frame(320, 200);
    ASSERT_TRUE(LoadFittedPicture(dir / "turned.jpg", FitKind::Contain, frame).ok);
    EXPECT_GT(at(frame, 280, 100), 240);
    EXPECT_LT(at(frame, 40, 100), 15);
    // Without the tag the same picture stands upright: white on top, bars at the sides.
    test::WriteFileBytes(dir / "upright.jpg", jpeg);
    ASSERT_TRUE(LoadFittedPicture(dir / "upright.jpg", FitKind::Contain, frame).ok);
    EXPECT_GT(at(frame, 160, 40), 240);
    EXPECT_LT(at(frame, 160, 160), 15);
    EXPECT_EQ(at(frame, 10, 40), 0);
}

class TinyPictureFit : public ::testing::TestWithParam<std::tuple<test::TinyFitCase, FitKind>> {};

TEST_P(TinyPictureFit, TakesItsRectangleInItsOwnGrey) {
    const auto [c, fit] = GetParam();
    test::TempFolder dir;
    test::WriteFileBytes(dir / "tiny.png",
                         test::MakePng(bands(c.width, c.height, [](int, int) { return test::kTinyFitGrey; })));
    Picture frame(320, 200);
    const Status s = LoadFittedPicture(dir / "tiny.png", fit, frame);
    ASSERT_TRUE(s.ok) << s.message;
    EXPECT_EQ(test::SamplesOffTheFit(c, fit, [&](int x, int y) { return at(frame, x, y); }), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyPictureFit,
                         ::testing::Combine(::testing::ValuesIn(test::kTinyFitCases),
                                            ::testing::Values(FitKind::Contain, FitKind::Cover)),
                         [](const auto& info) { return test::TinyFitName(info.param); });

TEST(PictureFit, AnUnreadableFileNamesItself) {
    test::TempFolder dir;
    Picture frame(320, 200);
    const Status s = LoadFittedPicture(dir / "missing.png", FitKind::Cover, frame);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find("missing.png"), std::string::npos);
}

}  // namespace
}  // namespace vz
