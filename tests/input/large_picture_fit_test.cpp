// Pictures larger than the fit decodes at full size are fitted whole, not
// cut to their top-left part first; what no reader takes whole is refused
// with the reason.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "fixtures.h"
#include "input/grey_capture.h"
#include "input/picture_fit.h"
#include "input/picture_reader.h"
#include "marked_picture.h"

namespace vz {
namespace {

using namespace vz::test;

enum class Format { Jpeg, ProgressiveJpeg, TurnedJpeg, Png };

struct LargeCase {
    const char* name;
    Format format;
    int width, height;  // as shown
};

const LargeCase kCases[] = {
    {"Jpeg5000x3000", Format::Jpeg, 5000, 3000},
    {"Jpeg3000x5000", Format::Jpeg, 3000, 5000},
    {"ProgressiveJpeg5000x3000", Format::ProgressiveJpeg, 5000, 3000},
    {"ExifTurnedJpeg5000x3000", Format::TurnedJpeg, 5000, 3000},
    {"Jpeg9000x2000", Format::Jpeg, 9000, 2000},  // decoded at a quarter
    {"Png5000x3000", Format::Png, 5000, 3000},
    {"Png3000x5000", Format::Png, 3000, 5000},
};

Bytes fileOf(const LargeCase& c) {
    const MarkedPicture marked{c.width, c.height};
    switch (c.format) {
        case Format::Jpeg: return MakeJpeg(marked.picture());
        case Format::ProgressiveJpeg: return MakeJpeg(marked.picture(), {.progressive = true});
        case Format::TurnedJpeg: return WithExifOrientation(MakeJpeg(marked.picture(true)), 6);
        case Format::Png: return MakePng(marked.picture());
    }
    return {};
}

// The big files are made once for the whole binary (flat colours: small).
class LargePictureFit : public ::testing::TestWithParam<std::tuple<LargeCase, FitKind>> {
protected:
    static void SetUpTestSuite() { folder_ = std::make_unique<TempDir>(); }
    static void TearDownTestSuite() {
        files_.clear();
        folder_.reset();
    }
    static std::filesystem::path fileFor(const LargeCase& c) {
        auto [at, made] = files_.try_emplace(c.name);
        if (made) at->second = folder_->file(c.name, fileOf(c));
        return at->second;
    }

private:
    static inline std::unique_ptr<TempDir> folder_;
    static inline std::map<std::string, std::filesystem::path> files_;
};

TEST_P(LargePictureFit, ShowsTheWholePicture) {
    const auto [c, fit] = GetParam();
    const MarkedPicture marked{c.width, c.height};
    Picture grey(320, 200), colour;
    const Status s = LoadFittedPicture(fileFor(c), fit, grey, nullptr, &colour);
    ASSERT_TRUE(s.ok) << s.message;
    EXPECT_EQ(marked.faultsOf(fit, [&](int x, int y) { return greyOf(grey.pixel(x, y)); }), "");
    EXPECT_EQ(marked.faultsOf(fit, [&](int x, int y) { return greenOf(colour.pixel(x, y)); }), "") << "colour";
}

INSTANTIATE_TEST_SUITE_P(Pictures, LargePictureFit,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(FitKind::Contain, FitKind::Cover)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == FitKind::Cover ? "Cover" : "Contain");
                         });

Bytes flatJpeg(int width, int height) {
    return CompressJpeg({.width = width, .height = height, .scanline = [width](int, std::uint8_t* row) {
                             std::fill(row, row + 3 * width, 128);
                         }});
}

TEST(LargePictureRefusal, WhatNoReaderTakesWholeIsRefusedWithTheReasonNotCut) {
    const TempDir dir;
    Picture grey(320, 200);
    // Past eight times the largest side decoded: not even 1/8 brings it within.
    const auto wide = dir.file("wide.jpg", flatJpeg(40000, 8));
    Status s = LoadFittedPicture(wide, FitKind::Contain, grey);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find("40000x8 pixels is too large to fit"), std::string::npos) << s.message;
    // An uncompressed BMP past the pixels the readers decode at once.
    const auto bmp = dir.file("huge.bmp", MakeBmp({.width = 8192, .height = 4200, .bitsPerPixel = 1,
                                                   .palette = {greyColour(0), greyColour(255)},
                                                   .value = [](int x, int) { return std::uint32_t(x & 1); }}));
    s = LoadFittedPicture(bmp, FitKind::Cover, grey);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find("8192x4200 pixels is too large to read whole"), std::string::npos) << s.message;
    // The top-left part alone, as the classic load reads it, is still read.
    Picture part;
    EXPECT_TRUE(ReadPicture(wide, 320, 200, part).ok);
    EXPECT_TRUE(ReadPicture(bmp, 320, 200, part).ok);
    // Within eight times: decoded at 1/8 and fitted.
    EXPECT_TRUE(LoadFittedPicture(dir.file("long.jpg", flatJpeg(30000, 8)), FitKind::Contain, grey).ok);
}

}  // namespace
}  // namespace vz
