// The reader on its own: stated lengths, display order, exact RGB for
// true-colour and grey sources, the YUV conversion, and the top-left cut.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "input/video_reader.h"
#include "video_fixture.h"
#include "temp_folder.h"
#include "video_test_support.h"

namespace vz::test {
namespace {

using Step = VideoReader::Step;

struct ExactFormatCase {
    const char* name;
    const char* container;
    const char* codec;
    AVPixelFormat format;
    bool grey;  // frames are grey so a grey format can hold them
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures, where
// it would otherwise dump the struct's bytes.
void PrintTo(const ExactFormatCase& c, std::ostream* os) { *os << c.name; }

class ReaderExactFormats : public ::testing::TestWithParam<ExactFormatCase> {};

// Lossless true-colour and grey frames must come back with every channel unchanged.
TEST_P(ReaderExactFormats, FramesComeBackUnchanged) {
    const ExactFormatCase& c = GetParam();
    TempFolder dir;
    // The extension is the case name, as in clip.nut_gray, so it is not one a container normally
    // uses; the container itself is named in the fixture below.
    const auto file = dir / (std::string("clip.") + c.name);
    std::vector<Picture> frames;
    for (int i = 0; i < 3; ++i) {
        Picture p = DetailedFrame(64, 48, i);
        // Copying red into all three channels makes each pixel a true grey, which a single byte
        // can hold without loss. It has to happen before the picture is stored, as frames is also
        // what the result is compared with.
        if (c.grey)
            for (Colour& px : p.pixels()) px = greyColour(redOf(px));
        frames.push_back(p);
    }
    VideoFixture fx{.container = c.container, .codec = c.codec, .pixelFormat = c.format, .width = 64, .height = 48};
    WriteVideo(file, fx, frames);

    VideoReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.lastError();
    Picture out;
    for (int i = 0; i < 3; ++i) {
        // The 320x200 limit is larger than the 64x48 clip, so nothing is cut and the whole picture
        // can be compared.
        ASSERT_EQ(reader.next(out, 320, 200), Step::Frame) << "frame " << i << ": " << reader.lastError();
        ASSERT_EQ(out.width(), 64);
        ASSERT_EQ(out.height(), 48);
        // The index moves red by 50, green by 30 and blue by 90 from frame to frame, so a repeated
        // or swapped frame fails here as surely as a damaged one.
        EXPECT_TRUE(out == frames[i]) << "frame " << i << " differs";
    }
    EXPECT_EQ(reader.next(out, 320, 200), Step::End);
    EXPECT_EQ(reader.next(out, 320, 200), Step::End);  // and stays at the end
}

// The cases cover both byte orders, a fourth byte that is alpha or padding, a single grey byte,
// and two lossless codecs. The last argument turns the case name into the test name, so names may
// hold only letters, digits and underscores and must differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReaderExactFormats,
    ::testing::Values(ExactFormatCase{"avi_bgr24", "avi", "rawvideo", AV_PIX_FMT_BGR24, false},
                      ExactFormatCase{"nut_rgb24", "nut", "rawvideo", AV_PIX_FMT_RGB24, false},
                      ExactFormatCase{"nut_bgra", "nut", "rawvideo", AV_PIX_FMT_BGRA, false},
                      ExactFormatCase{"nut_gray", "nut", "rawvideo", AV_PIX_FMT_GRAY8, true},
                      ExactFormatCase{"mkv_ffv1_bgr0", "matroska", "ffv1", AV_PIX_FMT_BGR0, false},
                      ExactFormatCase{"avi_png_rgb24", "avi", "png", AV_PIX_FMT_RGB24, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Old 8-bit videos: every index comes back as its palette colour.
TEST(Reader, PaletteFramesComeBackInTheirColours) {
    for (const char* container : {"avi", "nut"}) {
        SCOPED_TRACE(container);
        TempFolder dir;
        const auto file = dir / (std::string("pal.") + container);
        // Green is 255 - i, so no two indices share a colour. Red also moves with the frame, so a
        // reader that kept the first frame's palette would fail on the second: index 10 is (30,
        // 245, 70) in frame 0 and (31, 245, 70) in frame 1.
        const auto paletteColour = [](int i, int frame) {
            return rgbColour((i * 3 + frame) & 255, (255 - i) & 255, (i * 7) & 255);
        };
        VideoFixture fx{.container = container, .pixelFormat = AV_PIX_FMT_PAL8, .width = 40, .height = 30};
        // The frame is filled by hand because a Picture holds colours, not indices: data[0] takes
        // one index per pixel and data[1] the 256 palette entries.
        WriteVideo(file, fx, 2, [&](AVFrame& f, int frame) {
            // Rows are linesize[0] bytes apart, which may be more than the width.
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x) f.data[0][y * f.linesize[0] + x] = std::uint8_t((x * 5 + y * 11) & 255);
            auto* pal = reinterpret_cast<std::uint32_t*>(f.data[1]);
            for (int i = 0; i < 256; ++i) {
                const Colour c = paletteColour(i, frame);
                // FFmpeg keeps a palette entry as a native 32-bit number with alpha on top, then
                // red, green and blue. Index 10 of frame 0 becomes 0xFF1EF546.
                pal[i] = 0xFF000000u | std::uint32_t(redOf(c)) << 16 | std::uint32_t(greenOf(c)) << 8 | blueOf(c);
            }
        });
        VideoReader reader;
        ASSERT_TRUE(reader.open(file));
        Picture out;
        for (int frame = 0; frame < 2; ++frame) {
            ASSERT_EQ(reader.next(out, 320, 200), Step::Frame) << reader.lastError();
            // The expected colour follows the same two formulas as the writer. Pixel (3, 2) holds
            // index 15 + 22 = 37, which in frame 0 is (111, 218, 3).
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(out.pixel(x, y), paletteColour((x * 5 + y * 11) & 255, frame)) << x << "," << y;
        }
    }
}

// A name that looks like "protocol:rest" is still a file in the current folder.
TEST(Reader, NamesWithAColonAreFiles) {
    // FFmpeg has a "concat:" protocol of its own, so this name handed over as a plain URL would be
    // taken for a list of files to join.
    TempFolder dir;
    WriteVideo(dir / "concat:clip.avi", {.width = 16, .height = 16}, std::vector<Picture>{DetailedFrame(16, 16, 0)});
    const auto previous = std::filesystem::current_path();
    // The name must be given without a folder to look like a protocol, so the test has to move
    // into the folder. The current folder belongs to the whole process and must be put back for
    // the tests that follow.
    std::filesystem::current_path(dir / ".");
    VideoReader reader;
    const Status s = reader.open("concat:clip.avi");
    Picture out;
    // No frame is asked of a reader that failed to open; End then stands in as the result. The
    // frame is read while the clip's folder is still the current one.
    const Step step = s ? reader.next(out, 320, 200) : Step::End;
    std::filesystem::current_path(previous);
    // Checked only now because a failing ASSERT returns at once, and before the line above it
    // would leave the process in the wrong folder.
    ASSERT_TRUE(s) << s.message;
    EXPECT_EQ(step, Step::Frame);
}

TEST(Reader, StatedLengthWhereTheContainerHasOne) {
    TempFolder dir;
    std::vector<Picture> frames{DetailedFrame(32, 32, 0), DetailedFrame(32, 32, 1), DetailedFrame(32, 32, 2)};
    WriteVideo(dir / "a.avi", {.width = 32, .height = 32}, frames);
    WriteVideo(dir / "b.mkv", {.container = "matroska", .codec = "ffv1", .pixelFormat = AV_PIX_FMT_BGR0, .width = 32, .height = 32},
               frames);
    VideoReader avi, mkv;
    ASSERT_TRUE(avi.open(dir / "a.avi"));
    ASSERT_TRUE(mkv.open(dir / "b.mkv"));
    EXPECT_EQ(avi.statedLength(), 3);
    // An empty optional means the length is not known, which callers must keep apart from a length
    // of zero.
    EXPECT_EQ(mkv.statedLength(), std::nullopt);
}

// A 400x260 frame loses its 80 right-hand columns and 60 bottom rows, with no scaling and no
// centring. A centred cut would begin at (40, 30), where red is 74 instead of the 50 at the
// corner.
TEST(Reader, CutsToTheTopLeftOfLargeFrames) {
    TempFolder dir;
    const Picture big = DetailedFrame(400, 260, 1);
    WriteVideo(dir / "big.avi", {.width = 400, .height = 260}, std::vector<Picture>{big});
    VideoReader reader;
    ASSERT_TRUE(reader.open(dir / "big.avi"));
    Picture out;
    ASSERT_EQ(reader.next(out, 320, 200), Step::Frame);
    ASSERT_EQ(out.width(), 320);
    ASSERT_EQ(out.height(), 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(out.pixel(x, y), big.pixel(x, y)) << x << "," << y;
}

// A JPEG frame over the scan cap is skipped, undecoded, saying why; the frame
// after it is read. (The cap lowered here; the import table holds the real one.)
TEST(Reader, SkipsAJpegFrameOfTooManyScans) {
    TempFolder dir;
    // Only packet 0 gets the four added scans. With the at least one scan that a JPEG frame has of
    // its own, that makes five or more, over the cap of four set below.
    const VideoFixture fx{.codec = "mjpeg", .pixelFormat = AV_PIX_FMT_YUVJ444P, .width = 16, .height = 16,
                          .damagedPackets = {0}, .scansAdded = 4};
    WriteVideo(dir / "scans.avi", fx, std::vector<Picture>{SmoothFrame(16, 16, 0), SmoothFrame(16, 16, 1)});
    VideoReader reader({.maxScans = 4});
    ASSERT_TRUE(reader.open(dir / "scans.avi"));
    Picture out;
    // Skipped is a step of its own, apart from End: the bad frame uses up one call, lastError()
    // says why, and the reader can go on to the next frame.
    EXPECT_EQ(reader.next(out, 320, 200), Step::Skipped);
    EXPECT_EQ(reader.lastError(), "frame has more than 4 JPEG scans (at most that many are read)");
    EXPECT_EQ(reader.next(out, 320, 200), Step::Frame);
}

// Scans are passes over the frame: many over a large frame are refused as too
// much work before decoding, a frame within the budget is read.
TEST(Reader, SkipsAJpegFrameOfTooMuchScanWork) {
    TempFolder dir;
    const VideoFixture fx{.codec = "mjpeg", .pixelFormat = AV_PIX_FMT_YUVJ444P, .width = 16, .height = 16,
                          .damagedPackets = {0}, .scansAdded = 4};
    WriteVideo(dir / "work.avi", fx, std::vector<Picture>{SmoothFrame(16, 16, 0), SmoothFrame(16, 16, 1)});
    // The budget is 1024 pixels, four passes over a 16x16 frame. Four added scans and the frame's
    // own come to at least 5 * 256 = 1280, which is too much. The scan cap is left at its default,
    // so the refusal must come from this budget.
    VideoReader reader({.maxScanPixels = 16 * 16 * 4});
    ASSERT_TRUE(reader.open(dir / "work.avi"));
    Picture out;
    EXPECT_EQ(reader.next(out, 320, 200), Step::Skipped);
    // Only the tail of the message is compared, which leaves the stated number of scans open; 256
    // is the frame's 16 * 16 pixels.
    EXPECT_NE(reader.lastError().find(" JPEG scans over 256 pixels, more than can be decoded in time"),
              std::string::npos) << reader.lastError();
    EXPECT_EQ(reader.next(out, 320, 200), Step::Frame);
}

// Frames reordered by the encoder (B-frames) still come out in display order.
TEST(Reader, BFramesComeOutInDisplayOrder) {
    TempFolder dir;
    std::vector<Picture> frames;
    // The green levels are 30, 75, 120, 165 and 210. With 45 between neighbours and a tolerance of
    // 4 below, coding loss cannot make one frame pass for another.
    for (int i = 0; i < 5; ++i) frames.push_back(SmoothFrame(64, 64, i));
    // With up to two B-frames in a row, the encoder stores a later frame ahead of those that
    // depend on it, so file order and display order differ.
    WriteVideo(dir / "b.mp4",
               {.container = "mp4", .codec = "mpeg4", .pixelFormat = AV_PIX_FMT_YUV420P, .width = 64, .height = 64, .maxBFrames = 2},
               frames);
    VideoReader reader;
    ASSERT_TRUE(reader.open(dir / "b.mp4"));
    EXPECT_EQ(reader.statedLength(), 5);
    Picture out;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(reader.next(out, 320, 200), Step::Frame);
        // Green is the channel without a gradient in SmoothFrame, so the expected level is the
        // same wherever the pixel is taken.
        EXPECT_NEAR(greenOf(out.pixel(32, 32)), 30 + 45 * i, 4) << "frame " << i;
    }
    // A decoder that reorders holds frames back until its input has run out. Those must be handed
    // out first, so End may come only after all five.
    EXPECT_EQ(reader.next(out, 320, 200), Step::End);
}

// Flat YUV colours against the textbook equations: BT.601 limited range for
// untagged YUV, full range for JPEG-style YUV.
struct YuvCase {
    int y, u, v;
};

std::array<int, 3> Bt601(YuvCase c, bool fullRange) {
    const double yy = fullRange ? c.y : (c.y - 16) * 255.0 / 219.0;
    const double k = fullRange ? 1.0 : 255.0 / 224.0;
    const double u = (c.u - 128) * k, v = (c.v - 128) * k;
    // Rounding comes before clamping, and clamping is needed since many YUV triples lie outside
    // RGB. {0, 0, 0} in limited range gives about -223 for red, which becomes 0, while green comes
    // to 136.
    const auto clamp = [](double d) { return std::clamp(static_cast<int>(std::lround(d)), 0, 255); };
    return {clamp(yy + 1.402 * v), clamp(yy - 0.344136 * u - 0.714136 * v), clamp(yy + 1.772 * u)};
}

// In limited range these are black, white and a mid grey, then near-pure red, green and blue, a
// mixed colour, and two extremes that lie outside the nominal range and so exercise the clamping.
constexpr YuvCase kYuvCases[] = {{16, 128, 128}, {235, 128, 128}, {126, 128, 128}, {81, 90, 240},
                                 {145, 54, 34},  {41, 240, 110},  {200, 100, 160}, {0, 0, 0},
                                 {255, 255, 255}};

// Writes each case as one frame of a single colour and compares what is read with Bt601(). The
// fixture has to use an 8-bit planar YUV format, either 4:2:0 with even sides or one with
// full-size chroma.
void CheckFlatYuv(const VideoFixture& fx, bool fullRange, int tolerance) {
    TempFolder dir;
    const auto file = dir / ("flat." + fx.container);
    const int count = static_cast<int>(std::size(kYuvCases));
    WriteVideo(file, fx, count, [](AVFrame& f, int i) {
        const YuvCase c = kYuvCases[i];
        // In 4:2:0 one chroma sample serves 2x2 pixels, so a 32x16 frame has 16x8 chroma planes.
        // Other formats are filled at full size.
        const int cw = f.width >> (f.format == AV_PIX_FMT_YUV420P ? 1 : 0);
        const int ch = f.height >> (f.format == AV_PIX_FMT_YUV420P ? 1 : 0);
        for (int y = 0; y < f.height; ++y) std::memset(f.data[0] + y * f.linesize[0], c.y, f.width);
        for (int y = 0; y < ch; ++y) {
            std::memset(f.data[1] + y * f.linesize[1], c.u, cw);
            std::memset(f.data[2] + y * f.linesize[2], c.v, cw);
        }
    });
    VideoReader reader;
    ASSERT_TRUE(reader.open(file));
    Picture out;
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(reader.next(out, 320, 200), Step::Frame);
        const auto want = Bt601(kYuvCases[i], fullRange);
        const Colour got = out.pixel(fx.width / 2, fx.height / 2);
        EXPECT_NEAR(redOf(got), want[0], tolerance) << "case " << i;
        EXPECT_NEAR(greenOf(got), want[1], tolerance) << "case " << i;
        EXPECT_NEAR(blueOf(got), want[2], tolerance) << "case " << i;
        // Compared exactly with the centre pixel, not with the computed colour: the tolerance
        // allows for a small common offset, but not for edges or blocks that differ within a
        // frame.
        for (const Colour px : out.pixels()) ASSERT_EQ(px, got) << "flat colour stays flat, case " << i;
    }
}

TEST(ReaderYuv, UntaggedYuvIsLimitedRangeBt601) {
    // The samples are stored raw, so a tolerance of 1 only has to cover rounding in the
    // conversion.
    CheckFlatYuv({.container = "nut", .codec = "rawvideo", .pixelFormat = AV_PIX_FMT_YUV420P, .width = 32, .height = 16},
                 false, 1);
}

TEST(ReaderYuv, FullRangeJpegYuv) {
    // JPEG coding is lossy, so the tolerance is wider here. The J in the format name is FFmpeg's
    // mark for full range.
    CheckFlatYuv({.container = "avi", .codec = "mjpeg", .pixelFormat = AV_PIX_FMT_YUVJ444P, .width = 32, .height = 16},
                 true, 3);
}

}  // namespace
}  // namespace vz::test

namespace vz::test {
namespace {

// Only the kept top-left part of a frame (and a margin) is converted to RGB;
// it must come out exactly as the same part of the whole frame converted.
struct CropCase {
    const char* name;
    AVPixelFormat format;
    int width, height;
};

void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }

class ReaderCrop : public ::testing::TestWithParam<CropCase> {};

TEST_P(ReaderCrop, KeptPartEqualsTheWholeFrameConverted) {
    const CropCase& c = GetParam();
    TempFolder dir;
    const auto file = dir / "clip.nut";
    std::vector<Picture> frames;
    for (int i = 0; i < 2; ++i) frames.push_back(DetailedFrame(c.width, c.height, i));
    WriteVideo(file, {.container = "nut", .pixelFormat = c.format, .width = c.width, .height = c.height}, frames);

    // Two readers are needed because each call to next() moves its reader on. Both convert the
    // same stored frame and differ only in the size they ask for, so any difference comes from the
    // cut.
    VideoReader cut, whole;
    ASSERT_TRUE(cut.open(file));
    ASSERT_TRUE(whole.open(file));
    Picture kept, all;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(cut.next(kept, kFrameWidth, kFrameHeight), VideoReader::Step::Frame) << cut.lastError();
        ASSERT_EQ(whole.next(all, c.width, c.height), VideoReader::Step::Frame) << whole.lastError();
        ASSERT_EQ(all.width(), c.width);
        // A frame smaller than the limit in one direction keeps its own size there: narrow_tall
        // stays 64 wide and wide_short stays 40 high.
        ASSERT_EQ(kept.width(), std::min(c.width, kFrameWidth));
        ASSERT_EQ(kept.height(), std::min(c.height, kFrameHeight));
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x)
                ASSERT_EQ(kept.pixel(x, y), all.pixel(x, y)) << "frame " << i << " at " << x << "," << y;
    }
}

// Chroma shared between pixels makes the edge of the cut delicate, so the formats differ in how
// they share it. Odd sizes end in a partly used chroma sample: 401 pixels need 201 chroma columns
// in 4:2:0, and 642 need 161 in 4:1:0.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReaderCrop,
    ::testing::Values(CropCase{"yuv420p", AV_PIX_FMT_YUV420P, 700, 450}, CropCase{"yuv420p_odd", AV_PIX_FMT_YUV420P, 401, 263},
                      CropCase{"yuv420p_odd_width", AV_PIX_FMT_YUV420P, 333, 480},
                      CropCase{"yuv420p_odd_height", AV_PIX_FMT_YUV420P, 640, 457},
                      CropCase{"yuv422p_odd", AV_PIX_FMT_YUV422P, 641, 461},
                      CropCase{"yuv410p_odd", AV_PIX_FMT_YUV410P, 642, 459},
                      CropCase{"yuv422p", AV_PIX_FMT_YUV422P, 640, 480}, CropCase{"yuv444p", AV_PIX_FMT_YUV444P, 640, 480},
                      CropCase{"yuv410p", AV_PIX_FMT_YUV410P, 640, 480}, CropCase{"nv12", AV_PIX_FMT_NV12, 640, 480},
                      CropCase{"yuyv422", AV_PIX_FMT_YUYV422, 640, 480},
                      CropCase{"yuv420p10", AV_PIX_FMT_YUV420P10LE, 640, 480},
                      CropCase{"yuvj420p", AV_PIX_FMT_YUVJ420P, 640, 480}, CropCase{"gray", AV_PIX_FMT_GRAY8, 640, 480},
                      CropCase{"rgb24", AV_PIX_FMT_RGB24, 640, 480}, CropCase{"bgr0", AV_PIX_FMT_BGR0, 333, 400},
                      CropCase{"rgb565", AV_PIX_FMT_RGB565LE, 640, 480}, CropCase{"narrow_tall", AV_PIX_FMT_YUV420P, 64, 600},
                      CropCase{"wide_short", AV_PIX_FMT_YUV420P, 900, 40}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vz::test
