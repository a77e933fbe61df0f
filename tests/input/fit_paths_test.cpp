// The fit scales a picture as its rows are decoded, a batch at a time, the
// planes on threads; it must give, byte for byte, what the plain way gives:
// the whole picture decoded, each plane oriented and scaled whole on its own.
#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"
#include "input/picture_fit.h"
#include "training/thread_team.h"
#include "whole_picture_fit.h"

namespace vz {
namespace {

using namespace vz::test;

enum class Format { Jpeg, ProgressiveJpeg, GreyJpeg, Png, Gif, Bmp };

struct FitPathCase {
    Format format;
    int width, height;
    int orientation = 0;  // EXIF orientation of a JPEG (0: no EXIF)
};

std::string nameOf(const FitPathCase& c) {
    static const char* const kNames[] = {"Jpeg", "ProgressiveJpeg", "GreyJpeg", "Png", "Gif", "Bmp"};
    return std::string(kNames[int(c.format)]) + std::to_string(c.width) + "x" + std::to_string(c.height) +
           (c.orientation ? "Exif" + std::to_string(c.orientation) : "");
}

Bytes fileOf(const FitPathCase& c) {
    const Picture p = ColourPhotoLike(c.width, c.height, 7);
    switch (c.format) {
        case Format::Jpeg: return c.orientation ? WithExifOrientation(MakeJpeg(p), c.orientation) : MakeJpeg(p);
        case Format::ProgressiveJpeg: return MakeJpeg(p, {.progressive = true});
        case Format::GreyJpeg: return MakeJpeg(p, {.grey = true});
        case Format::Png: return MakePng(p);
        case Format::Gif:
            return MakeGif(c.width, c.height, std::vector<Colour>(p.pixels().begin(), p.pixels().begin() + std::min<std::size_t>(256, p.pixels().size())),
                           [&](int x, int y) { return (x * 7 + y * 13) % int(std::min<std::size_t>(256, p.pixels().size())); });
        case Format::Bmp: return MakeBmp24(p);
    }
    return {};
}

const FitPathCase kCases[] = {
    // Tiny, thin and odd sizes; the frame's own; one just off it.
    {Format::Jpeg, 1, 1},           {Format::Png, 2, 3},        {Format::Jpeg, 17, 9},
    {Format::Gif, 2000, 1},         {Format::Bmp, 1, 700},      {Format::Jpeg, 320, 200},
    {Format::Png, 321, 199},        {Format::Gif, 333, 777},    {Format::Bmp, 640, 200},
    // Photo sizes, and sides past the largest decoded (a JPEG decoded smaller, the others whole).
    {Format::Jpeg, 1920, 1080},     {Format::ProgressiveJpeg, 1920, 1080}, {Format::GreyJpeg, 1080, 1920},
    {Format::Png, 1000, 3000},      {Format::Jpeg, 4100, 300},  {Format::Jpeg, 5120, 2880},
    {Format::Png, 4500, 300},       {Format::Bmp, 4200, 100},   {Format::Gif, 300, 4200},
    {Format::ProgressiveJpeg, 9000, 500},
    // Every EXIF orientation; a turned photo and a turned thin one.
    {Format::Jpeg, 333, 200, 1},    {Format::Jpeg, 333, 200, 2}, {Format::Jpeg, 333, 200, 3},
    {Format::Jpeg, 333, 200, 4},    {Format::Jpeg, 333, 200, 5}, {Format::Jpeg, 333, 200, 6},
    {Format::Jpeg, 333, 200, 7},    {Format::Jpeg, 333, 200, 8}, {Format::Jpeg, 1920, 1080, 6},
    {Format::Jpeg, 3, 900, 5},      {Format::Jpeg, 4500, 1000, 6},
};

struct Fitted {
    Picture grey{320, 200}, colour;
    PictureArea covered;
};

class FitPaths : public ::testing::TestWithParam<std::tuple<FitPathCase, FitKind>> {
protected:
    void TearDown() override { ForceThreads(0); }
};

TEST_P(FitPaths, AFileFitsAsThePlainWayFitsIt) {
    const auto [c, fit] = GetParam();
    const TempDir dir;
    const auto file = dir.file("picture", fileOf(c));
    Fitted plain;
    ASSERT_TRUE(WholePictureFit(file, fit, plain.grey, &plain.covered, &plain.colour).ok);
    for (int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        ForceThreads(threads);
        Fitted fast;
        const Status s = LoadFittedPicture(file, fit, fast.grey, &fast.covered, &fast.colour);
        ASSERT_TRUE(s.ok) << s.message;
        EXPECT_EQ(fast.covered, plain.covered);
        EXPECT_TRUE(fast.grey == plain.grey);
        EXPECT_TRUE(fast.colour == plain.colour);
        // Without the colour the grey is the same.
        Picture greyAlone(320, 200);
        ASSERT_TRUE(LoadFittedPicture(file, fit, greyAlone).ok);
        EXPECT_TRUE(greyAlone == plain.grey);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, FitPaths,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(FitKind::Contain, FitKind::Cover)),
                         [](const auto& info) {
                             return nameOf(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == FitKind::Cover ? "Cover" : "Contain");
                         });

// A video frame in memory takes the same path, without an orientation; one of
// the frame's own size, or whose covering part is (cut from the middle across
// or down), is not scaled at all.
TEST(FitPaths, AFrameInMemoryFitsAsThePlainWayFitsIt) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{3, 400}, std::pair{640, 480}, std::pair{1920, 1080},
                               std::pair{320, 200}, std::pair{641, 200}, std::pair{320, 333}})
        for (const FitKind fit : {FitKind::Contain, FitKind::Cover})
            for (int threads : {1, 4}) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (fit == FitKind::Cover ? " cover " : " contain ") +
                             std::to_string(threads) + " threads");
                ForceThreads(threads);
                const Picture frame = ColourPhotoLike(w, h, 3);
                Fitted plain, fast;
                WholePictureFit(frame, fit, plain.grey, &plain.covered, &plain.colour);
                FitPicture(frame, fit, fast.grey, &fast.covered, &fast.colour);
                EXPECT_EQ(fast.covered, plain.covered);
                EXPECT_TRUE(fast.grey == plain.grey);
                EXPECT_TRUE(fast.colour == plain.colour);
            }
    ForceThreads(0);
}

}  // namespace
}  // namespace vz
