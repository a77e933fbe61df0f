// 24-bit BMP encoding: header fields, bottom-up BGR rows with padding, and
// Qt's reader giving back the same pixels.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "workspace/bmp_file.h"

#include "temp_folder.h"

namespace vz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Model: the file appended field by field, rows visited from the bottom up.
Bytes modelBmp(const Picture& p) {
    Bytes out;
    // Low byte first: 320 in 4 bytes becomes 0x40, 0x01, 0, 0. The header fields after the two
    // letters all go through here, so the order and widths of the calls are the file layout.
    auto le = [&](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    const int w = p.width(), h = p.height();
    // Width 9 gives 27 bytes and 1 of padding; width 320 gives 960 and none.
    int padding = 0;
    while ((w * 3 + padding) % 4 != 0) ++padding;
    const int image = (w * 3 + padding) * h;
    out.push_back('B');
    out.push_back('M');
    // The fields before the pixels add up to 14 + 40 = 54 bytes, and the image size already
    // includes the row padding.
    le(54 + image, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(w, 4);
    le(h, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(image, 4);
    // These two fields land at offsets 38 and 42, which the header test does not read; the
    // comparisons with this model pin them.
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Colour c = p.pixel(x, y);
            out.push_back(std::uint8_t(blueOf(c)));
            out.push_back(std::uint8_t(greenOf(c)));
            out.push_back(std::uint8_t(redOf(c)));
        }
        for (int i = 0; i < padding; ++i) out.push_back(0);
    }
    return out;
}

// Red depends on x alone, green on y alone and blue on x + y, so a mirrored axis or swapped
// channels change the bytes. Pixel (1, 0) is (42, 11, 7) and (0, 1) is (5, 64, 7).
Picture colourful(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, rgbColour((x * 37 + 5) % 256, (y * 53 + 11) % 256, (x + y) * 7 % 256));
    return p;
}

// The top byte is widened before its shift, because as an int a value of 128 or more would reach
// the sign bit. Nothing checks the range, so the caller must know that at + 3 is inside.
std::uint32_t u32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t u16(const Bytes& b, std::size_t at) { return std::uint16_t(b[at] | (b[at + 1] << 8)); }

TEST(EncodeBmp, HeaderFieldsOfA320x200Picture) {
    const Bytes b = EncodeBmp(Picture(320, 200));
    // Fatal on purpose: the reads below index straight into the buffer. A row is 320 * 3 = 960
    // bytes, already a multiple of 4.
    ASSERT_EQ(b.size(), 54u + 960u * 200u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(b, 2), b.size());  // file size
    EXPECT_EQ(u32(b, 6), 0u);        // reserved
    EXPECT_EQ(u32(b, 10), 54u);      // pixel data offset
    EXPECT_EQ(u32(b, 14), 40u);      // BITMAPINFOHEADER
    EXPECT_EQ(u32(b, 18), 320u);
    EXPECT_EQ(u32(b, 22), 200u);  // positive height: bottom-up
    EXPECT_EQ(u16(b, 26), 1);     // planes
    EXPECT_EQ(u16(b, 28), 24);    // bits per pixel
    EXPECT_EQ(u32(b, 30), 0u);    // no compression
    EXPECT_EQ(u32(b, 34), 960u * 200u);
    EXPECT_EQ(u32(b, 46), 0u);  // no palette
    EXPECT_EQ(u32(b, 50), 0u);
}

TEST(EncodeBmp, PixelBytesAreBottomUpBgrWithRowPadding) {
    // Widths 1..5 cover padding of 1, 2, 3 and 0 bytes.
    for (int w = 1; w <= 5; ++w)
        for (int h : {1, 2, 3}) {
            const Picture p = colourful(w, h);
            EXPECT_EQ(EncodeBmp(p), modelBmp(p)) << w << "x" << h;
        }
    // One explicit picture: 1 x 2, top pixel (1, 2, 3), bottom pixel (4, 5, 6).
    Picture p(1, 2);
    p.setPixel(0, 0, rgbColour(1, 2, 3));
    p.setPixel(0, 1, rgbColour(4, 5, 6));
    const Bytes b = EncodeBmp(p);
    const Bytes pixels(b.begin() + 54, b.end());
    EXPECT_EQ(pixels, (Bytes{6, 5, 4, 0, 3, 2, 1, 0}));
}

TEST(EncodeBmp, ViewSizesMatchTheModel) {
    for (auto [w, h] : {std::pair{320, 200}, {128, 128}, {512, 128}, {768, 168}}) {
        const Picture p = colourful(w, h);
        EXPECT_EQ(EncodeBmp(p), modelBmp(p)) << w << "x" << h;
    }
}

// A decoder independent of the model catches a misreading of the format that encoder and model
// might share. Widths 3 and 7 both need 3 padding bytes.
TEST(EncodeBmp, QtReadsBackTheSamePixels) {
    for (auto [w, h] : {std::pair{320, 200}, {128, 128}, {3, 5}, {7, 2}}) {
        const Picture p = colourful(w, h);
        const Bytes b = EncodeBmp(p);
        const QImage image = QImage::fromData(QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())), "BMP");
        ASSERT_FALSE(image.isNull()) << w << "x" << h;
        ASSERT_EQ(image.width(), w);
        ASSERT_EQ(image.height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Colour c = p.pixel(x, y);
                // The mask leaves out alpha, which the 24-bit file does not store.
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFFu, qRgb(redOf(c), greenOf(c), blueOf(c)) & 0xFFFFFFu)
                    << x << "," << y;
            }
    }
}

TEST(WriteBmp, WritesTheEncodingUnderTheGivenName) {
    const test::TempFolder dir;
    const std::filesystem::path file = dir / "vz-bmp-test-no-extension";
    const Picture p = colourful(9, 4);
    ASSERT_TRUE(WriteBmp(p, file).ok);
    // Without binary mode, Windows would translate line-end bytes that occur in pixel data.
    std::ifstream in(file, std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, EncodeBmp(p));
    // With no extension to go by, Qt must recognise the format from the content; a failed load
    // would give width 0.
    const QImage image(QString::fromStdString(file.string()));
    EXPECT_EQ(image.width(), 9);
}

TEST(WriteBmp, ReportsAFailure) {
    const test::TempFolder dir;
    // The test does not create the middle folder, so opening the file has to fail.
    const std::filesystem::path file = dir / "vz-no-such-dir" / "x.bmp";
    const Status s = WriteBmp(Picture(2, 2), file);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find(file.string()), std::string::npos);
}

}  // namespace
}  // namespace vz
