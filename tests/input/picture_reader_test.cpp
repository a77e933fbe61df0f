// The picture reader on its own: every format, its variants, exact colours,
// cropping to the top-left region and the refusals.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <bit>
#include <cmath>

#include "fixtures.h"
#include "input/bmp_reader.h"
#include "input/jpeg_reader.h"
#include "input/picture_format.h"
#include "input/picture_reader.h"
#include "input/qt_image_module.h"

namespace vz {
namespace {

using namespace vz::test;

// Gives the difference as text and not as a bool, so that a failed check prints where two pictures
// part. Sizes are compared first, which keeps the loops inside both pictures. The scan goes row by
// row, so the position named is the topmost differing row and its leftmost differing pixel.
std::string describeDifference(const Picture& a, const Picture& b) {
    if (a.width() != b.width() || a.height() != b.height())
        return "size " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " vs " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "equal";
}
// A macro and not a function, so that a failure is reported at the line of the test that uses it.
#define EXPECT_SAME_PICTURE(a, b) EXPECT_EQ(describeDifference((a), (b)), "equal")

// Uses EXPECT because the ASSERT macros return without a value and can't stand in a function that
// returns a Picture. After a failed decode the test therefore goes on with whatever out holds,
// which is why tests with pixel loops assert the size first.
Picture decode(const Bytes& bytes, int maxW = 320, int maxH = 200) {
    Picture out;
    const Status s = DecodePicture(bytes, maxW, maxH, out);
    EXPECT_TRUE(s.ok) << s.message;
    return out;
}

TEST(PictureReader, NeedsNoApplicationObject) {
    // The readers run in the command-line tool too, where no Qt application exists.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    std::vector<Colour> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = rgbColour(i, 255 - i, i / 2);
    // The largest index is 4 * 40 + 2 = 162, at the far corner (4, 2), so all indexes stay inside
    // the palette. That corner must come out as palette[162], which is (162, 93, 81).
    const Picture gif = decode(MakeGif(5, 3, palette, [](int x, int y) { return x * 40 + y; }));
    ASSERT_EQ(gif.width(), 5);
    EXPECT_EQ(gif.pixel(4, 2), palette[162]);
}

TEST(PictureReader, FormatComesFromTheContent) {
    const Picture p = ColourPhotoLike(40, 30, 3);
    EXPECT_EQ(DetectPictureFormat(MakeBmp24(p)), PictureFormat::Bmp);
    EXPECT_EQ(DetectPictureFormat(MakePng(p)), PictureFormat::Png);
    EXPECT_EQ(DetectPictureFormat(MakeJpeg(p)), PictureFormat::Jpeg);
    EXPECT_EQ(DetectPictureFormat(MakeGif(2, 2, {0}, [](int, int) { return 0; })), PictureFormat::Gif);
    // Five bytes and then none at all: detection must cope with input as short as this and answer
    // Unknown.
    EXPECT_EQ(DetectPictureFormat(Bytes{'h', 'e', 'l', 'l', 'o'}), PictureFormat::Unknown);
    EXPECT_EQ(DetectPictureFormat(Bytes{}), PictureFormat::Unknown);
}

// Every lossless format, larger and smaller than the region, read exactly.
TEST(PictureReader, LosslessFormatsKeepTheTopLeftRegionExactly) {
    struct Size {
        int w, h;
    };
    // 640x400 is cut both ways, 333x7 only in width, and 320x200 fits exactly. BMP rows are padded
    // to four bytes: 333 pixels take 999 bytes plus one, a single pixel takes three plus one, and
    // the other widths need no padding.
    for (Size size : {Size{640, 400}, Size{320, 200}, Size{100, 60}, Size{333, 7}, Size{1, 1}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const Picture p = ColourPhotoLike(size.w, size.h, 11);
        const Picture expected = TopLeft(p, 320, 200);
        EXPECT_SAME_PICTURE(decode(MakeBmp24(p)), expected);
        EXPECT_SAME_PICTURE(decode(MakePng(p)), expected);
    }
}

TEST(PictureReader, GifIsReadThroughItsPalette) {
    std::vector<Colour> palette(256);
    // Blue equals the index, so no two entries are alike and a wrong index always shows as a wrong
    // colour. At (100, 50) the index is 550 & 255 = 38, which gives (126, 130, 38).
    for (int i = 0; i < 256; ++i) palette[i] = rgbColour((i * 37) & 255, (i * 91) & 255, i);
    auto index = [](int x, int y) { return (x * 3 + y * 5) & 255; };
    const Picture out = decode(MakeGif(400, 230, palette, index));
    ASSERT_EQ(out.width(), 320);
    ASSERT_EQ(out.height(), 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(out.pixel(x, y), palette[index(x, y)]) << x << "," << y;
}

// --- BMP variants ----------------------------------------------------------------

struct BmpCase {
    const char* name;
    int bpp;
    bool topDown, core;
    // The header's compression field: 0 for plain rows, 1 for 8-bit run lengths, 3 and 6 for
    // pixels described by masks.
    std::uint32_t compression;
    std::vector<std::uint32_t> masks;  // bit fields (3) or bit fields with alpha (6)
};

// Channel of a masked pixel widened to the nearest of 0..255.
int widened(std::uint32_t v, std::uint32_t mask) {
    // An empty mask has no set bit, so the search below would never meet one and would shift past
    // the width of the type.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // The mask's bits must be contiguous. Moved down to bit 0, the mask is also the channel's
    // largest value: 0x07E0 has shift 5 and top 63.
    const std::uint32_t top = mask >> shift;
    const std::uint32_t c = (v & mask) >> shift;
    // Channels wider than eight bits keep their upper eight. With ten bits top is 1023, the shift
    // is 2, and 512 becomes 128.
    if (top > 255) return int(c >> (std::bit_width(top) - 8));
    // Narrower channels are stretched so that their largest value reaches 255: with five bits 31
    // gives 255 and 16 gives 131.6, rounded to 132. An eight-bit channel comes out unchanged.
    return int(std::lround(c * 255.0 / top));
}

// Expected colour of each raw value, worked out here from the file's own rules.
Colour expectedBmpColour(const BmpLayout& s, std::uint32_t v) {
    // The raw value is the palette index here, so it must be below the palette's size. The test
    // below masks its values to the pixel's bits and fills 1 << bpp entries.
    if (s.bitsPerPixel <= 8) return s.palette[v];
    if (!s.masks.empty()) {
        Colour c = rgbColour(widened(v, s.masks[0]), widened(v, s.masks[1]), widened(v, s.masks[2]));
        if (s.masks.size() < 4) return c;
        const int a = widened(v, s.masks[3]);
        // Blends over black, rounding to nearest. A 4-bit alpha of 8 widens to 136, and a channel
        // of 136 then gives (18496 + 127) / 255 = 73.
        auto over = [a](int x) { return (x * a + 127) / 255; };
        return rgbColour(over(redOf(c)), over(greenOf(c)), over(blueOf(c)));
    }
    // Without masks a 16-bit pixel is 5-5-5 and its top bit is ignored. The call repeats with the
    // masks filled in, so it takes the branch above and goes no deeper.
    if (s.bitsPerPixel == 16) return expectedBmpColour({.bitsPerPixel = 16, .masks = {0x7C00, 0x03E0, 0x001F}}, v);
    return rgbColour((v >> 16) & 255, (v >> 8) & 255, v & 255);  // 24 and 32 bit: x8r8g8b8, the x byte ignored
}

TEST(PictureReader, BmpVariantsGiveExactColours) {
    const BmpCase cases[] = {
        {"1-bit", 1, false, false, 0, {}},
        {"4-bit", 4, false, false, 0, {}},
        {"8-bit", 8, false, false, 0, {}},
        {"8-bit top-down", 8, true, false, 0, {}},
        {"8-bit RLE", 8, false, false, 1, {}},
        {"8-bit OS/2 header", 8, false, true, 0, {}},
        {"24-bit OS/2 header", 24, false, true, 0, {}},
        {"16-bit 5-5-5", 16, false, false, 0, {}},
        {"16-bit 5-6-5 fields", 16, false, false, 3, {0xF800, 0x07E0, 0x001F}},
        {"16-bit 4-4-4-4 fields with alpha", 16, true, false, 6, {0x0F00, 0x00F0, 0x000F, 0xF000}},
        {"24-bit", 24, false, false, 0, {}},
        {"24-bit top-down", 24, true, false, 0, {}},
        {"32-bit", 32, false, false, 0, {}},
        {"32-bit fields b-g-r", 32, false, false, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}},
        {"32-bit 10-10-10 fields", 32, false, false, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}},
        {"32-bit fields with alpha", 32, false, false, 6, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
    };
    for (const BmpCase& c : cases) {
        // Thirteen pixels also end a row inside a byte: at 1 bit they use five bits of the second
        // byte, at 4 bits half of the seventh.
        for (int width : {13, 400}) {  // smaller and larger than the region (larger ones are cut before decoding)
            SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width));
            BmpLayout s;
            s.width = width;
            s.height = width == 13 ? 9 : 230;
            s.bitsPerPixel = c.bpp;
            s.topDown = c.topDown;
            s.coreHeader = c.core;
            s.compression = c.compression;
            s.masks = c.masks;
            if (c.bpp <= 8)
                for (int i = 0; i < (1 << c.bpp); ++i)
                    s.palette.push_back(rgbColour((i * 53) & 255, (i * 29 + 7) & 255, 255 - i));
            // 32 bits need a case of their own, since shifting a 32-bit 1 by 32 is undefined.
            const std::uint32_t mask = c.bpp == 32 ? 0xFFFFFFFFu : c.bpp == 24 ? 0xFFFFFFu : (1u << c.bpp) - 1;
            // The products are unsigned and wrap, which scatters the values without signed
            // overflow. The writer and the expectation below call this same function, so both see
            // the same raw value for a pixel.
            s.value = [mask, &c](int x, int y) {
                const std::uint32_t v = std::uint32_t(x * 2654435761u ^ (y * 40503u * 65537u)) & mask;
                return c.compression == 1 ? (v & 0xF0) : v;  // runs for the RLE writer
            };
            const Picture out = decode(MakeBmp(s));
            ASSERT_EQ(out.width(), std::min(width, 320));
            ASSERT_EQ(out.height(), std::min(s.height, 200));
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    ASSERT_EQ(out.pixel(x, y), expectedBmpColour(s, s.value(x, y))) << x << "," << y;
        }
    }
}

// 24-bit and plain 32-bit BMPs are unpacked without Qt: every pixel, the
// region cut and every refusal must be what Qt's reader gives for the same file.
TEST(PictureReader, TrueColourBmpsReadAsQtReadsThem) {
    struct Case {
        const char* name;
        int bpp;
        bool topDown, core;
        // A reader that assumes pixels start right after the header, and ignores the stored
        // offset, fails the cases with a gap.
        std::size_t gap;  // bytes between the header and the pixel data
        // The header's plane count. For 0 and 2 the test fixes no outcome of its own: both readers
        // must agree on accepting or refusing.
        int planes;
    };
    const Case cases[] = {
        {"24-bit", 24, false, false, 0, 1},
        {"24-bit top-down", 24, true, false, 0, 1},
        {"24-bit OS/2 header", 24, false, true, 0, 1},
        {"24-bit pixels after a gap", 24, false, false, 36, 1},
        {"24-bit OS/2 header, top-down, gap", 24, true, true, 7, 1},
        {"24-bit, no planes", 24, false, false, 0, 0},
        {"24-bit, two planes", 24, false, false, 0, 2},
        {"24-bit OS/2 header, two planes", 24, false, true, 0, 2},
        {"32-bit", 32, false, false, 0, 1},
        {"32-bit top-down", 32, true, false, 0, 1},
        {"32-bit pixels after a gap", 32, false, false, 12, 1},
    };
    // Widths 1, 2 and 3 leave one, two and three padding bytes in a 24-bit row. 320x200 is exactly
    // the region and 321x201 is one pixel over on both sides.
    for (const Case& c : cases)
        for (const auto& [width, height] : {std::pair{1, 1}, {2, 3}, {3, 2}, {13, 9}, {320, 200}, {321, 201}, {400, 230}}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(width) + "x" + std::to_string(height));
            BmpLayout s;
            s.width = width;
            s.height = height;
            s.bitsPerPixel = c.bpp;
            s.topDown = c.topDown;
            s.coreHeader = c.core;
            s.value = [](int x, int y) { return std::uint32_t(x * 2654435761u ^ (y * 40503u * 65537u)); };
            Bytes bytes = MakeBmp(s);
            // 14 bytes of file header plus 12 for the OS/2 header or 40 for the usual one. At
            // these depths no palette or masks follow, so pixels begin here.
            const std::size_t header = c.core ? 26 : 54;
            // The gap goes in before the fields are patched, because the file size at offset 2
            // must count it. Offset 10 holds the start of the pixels: 54 + 36 = 90 for the 36-byte
            // gap. The filler isn't zero, so pixels read from it would not pass for black.
            bytes.insert(bytes.begin() + std::ptrdiff_t(header), c.gap, std::uint8_t(0xA5));
            Put32(bytes, 2, std::uint32_t(bytes.size()));
            Put32(bytes, 10, std::uint32_t(header + c.gap));
            Put16(bytes, c.core ? 22 : 26, unsigned(c.planes));

            // Both start out alike, so when both readers refuse, the picture comparison still
            // catches one that changed its output while the other did not.
            Picture ours(2, 2), qts(2, 2);
            const Status own = DecodeBmp(bytes, 320, 200, ours);
            const Status qt = DecodeWithQtModule(bytes, PictureFormat::Bmp, 320, 200, qts);
            ASSERT_EQ(own.ok, qt.ok) << own.message << " / " << qt.message;
            EXPECT_SAME_PICTURE(ours, qts);
        }
}

// Five- and six-bit channels must be stretched, not just shifted: 31 << 3 is 248, which would turn
// white into light grey.
TEST(PictureReader, WhiteStaysWhiteInEveryBmpFormat) {
    struct Case {
        int bpp;
        std::uint32_t compression, white;
        std::vector<std::uint32_t> masks;
    };
    for (const Case& c : {Case{16, 0, 0x7FFF, {}}, Case{16, 3, 0xFFFF, {0xF800, 0x07E0, 0x001F}},
                          Case{32, 0, 0xFFFFFF, {}}, Case{24, 0, 0xFFFFFF, {}}}) {
        SCOPED_TRACE(c.bpp);
        const Picture out = decode(MakeBmp({.width = 3, .height = 2, .bitsPerPixel = c.bpp, .compression = c.compression,
                                            .masks = c.masks, .value = [&c](int, int) { return c.white; }}));
        EXPECT_EQ(out.pixel(2, 1), kWhite);
    }
}

TEST(PictureReader, BmpBeyondTheDecoderLimitIsCutToTheRegionFirst) {
    // 9000 x 4000 = 36 Mpixels: more than the platform reader takes in one piece.
    BmpLayout s;
    s.width = 9000;
    s.height = 4000;
    // One byte per pixel keeps the file near 36 MB; 24 bits would triple it.
    s.bitsPerPixel = 8;
    for (int i = 0; i < 256; ++i) s.palette.push_back(rgbColour(i, i ^ 0x55, 255 - i));
    s.value = [](int x, int y) { return std::uint32_t((x + 3 * y) & 255); };
    const Picture out = decode(MakeBmp(s));
    ASSERT_EQ(out.width(), 320);
    ASSERT_EQ(out.height(), 200);
    // The far corner (319, 199) has index 916 & 255 = 148.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(out.pixel(x, y), s.palette[(x + 3 * y) & 255]);
}

TEST(PictureReader, TransparencyIsCompositedOntoBlack) {
    // Alpha grows by 40 per column. Column 0 is fully transparent and must come out black whatever
    // its colour; in column 6 alpha is 240 and red 200 becomes 48127 / 255 = 188.
    auto argb = [](int x, int y) { return std::uint32_t(((x * 40) & 255) << 24 | 0xC86432u | (y << 4)); };
    const Picture out = decode(MakePngWithAlpha(7, 4, argb));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) {
            const std::uint32_t p = argb(x, y);
            const int a = int(p >> 24);
            auto over = [a](int c) { return (c * a + 127) / 255; };
            EXPECT_EQ(out.pixel(x, y), rgbColour(over((p >> 16) & 255), over((p >> 8) & 255), over(p & 255)));
        }
}

// --- JPEG -----------------------------------------------------------------------------

TEST(JpegReader, TopLeftRegionMatchesAFullDecode) {
    struct Case {
        const char* name;
        JpegOptions options;
    };
    // With 4:2:0 the chroma has half the resolution both ways and is coded in blocks of 16x16
    // pixels, while 4:4:4 and grey use 8x8. Each layout puts the region's edge at another place
    // within a block.
    const Case cases[] = {
        {"4:2:0", {90, 2, 2, false, false}}, {"4:2:2", {85, 2, 1, false, false}},
        {"4:4:0", {85, 1, 2, false, false}}, {"4:4:4", {95, 1, 1, false, false}},
        {"grey", {80, 1, 1, false, true}},   {"progressive 4:2:0", {75, 2, 2, true, false}},
        {"low quality 4:2:0", {20, 2, 2, false, false}},
    };
    struct Size {
        int w, h;
    };
    for (const Case& c : cases)
        for (Size size : {Size{333, 217}, Size{1000, 700}, Size{320, 200}, Size{100, 60}, Size{17, 9}}) {
            const Bytes jpeg = MakeJpeg(ColourPhotoLike(size.w, size.h, 5), c.options);
            // JPEG is lossy, so the source picture can't serve as the expectation. The full decode
            // of the same bytes can, and the match must be exact.
            const Picture full = ReferenceJpegDecode(jpeg);
            // 17 ends one pixel into a second 16-pixel block, and 321 exceeds some of the
            // pictures. Smoothed chroma at the cut can depend on samples just outside the region,
            // so decoding strictly up to the edge could change the last column.
            for (int maxW : {320, 1, 17, 100, 321}) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.w) + "x" + std::to_string(size.h) +
                             " region width " + std::to_string(maxW));
                Picture out;
                const Status s = DecodeJpeg(jpeg, maxW, 200, out);
                ASSERT_TRUE(s.ok) << s.message;
                EXPECT_SAME_PICTURE(out, TopLeft(full, maxW, 200));
            }
        }
}

TEST(JpegReader, VeryWideAndVeryTallPicturesDecodeOnlyTheRegion) {
    struct Size {
        int w, h;
    };
    // The first picture is lower than the region, so the result is 320x40. The second has the
    // region's width but a hundred times its height.
    for (Size size : {Size{20000, 40}, Size{320, 20000}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const Bytes jpeg = MakeJpeg(ColourPhotoLike(size.w, size.h, 9));
        Picture out;
        const Status s = DecodeJpeg(jpeg, 320, 200, out);
        ASSERT_TRUE(s.ok) << s.message;
        EXPECT_SAME_PICTURE(out, TopLeft(ReferenceJpegDecode(jpeg), 320, 200));
    }
}

TEST(PictureReader, FailureLeavesTheOutputAlone) {
    const Picture p = ColourPhotoLike(64, 48, 1);
    // Takes its bytes by value, so the cut is made on a copy. The signature at the front survives,
    // so the format is still recognised and its own reader has to notice the missing end.
    auto half = [](Bytes b) {
        b.resize(b.size() / 2);
        return b;
    };
    const std::pair<const char*, Bytes> cases[] = {
        {"BMP", half(MakeBmp24(p))},
        {"PNG", half(MakePng(p))},
        {"GIF", half(MakeGif(64, 48, std::vector<Colour>(256, 0x405060), [](int x, int) { return x; }))},
        {"JPEG", half(MakeJpeg(p))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A 3x3 picture with one marked pixel differs from any 64x48 result, so resizing, clearing
        // or partly filling it before the failure would show.
        Picture out(3, 3);
        out.setPixel(1, 1, 0x123456);
        const Picture before = out;
        EXPECT_FALSE(DecodePicture(bytes, 320, 200, out).ok);
        EXPECT_EQ(out, before);
    }
}

}  // namespace
}  // namespace vz
