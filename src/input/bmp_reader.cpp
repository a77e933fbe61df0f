#include "input/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

#include "input/picture_format.h"
#include "input/qt_image_module.h"

namespace vz {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t le32(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}
unsigned le16(Bytes b, std::size_t at) { return unsigned(b[at]) | (unsigned(b[at + 1]) << 8); }
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12;  // OS/2 1.x: 16-bit sizes, no compression
constexpr std::uint32_t kOs2Header = 64;   // OS/2 2.x: compression codes 3 and 4 mean other things
enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

struct BmpHeader {
    std::uint32_t infoSize = 0, pixelOffset = 0, compression = Rgb;
    std::int64_t width = 0, height = 0;  // height < 0: rows stored top-down
    unsigned bitsPerPixel = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha (bit-field formats)
    std::int64_t rows() const { return height < 0 ? -height : height; }
    std::int64_t stride() const { return ((width * bitsPerPixel + 31) / 32) * 4; }
    bool uncompressed() const { return compression == Rgb || compression == BitFields || compression == AlphaBitFields; }
};

Status parseHeader(Bytes b, BmpHeader& h) {
    if (b.size() < kFileHeader + 4) return Status::failure("BMP header is truncated");
    h.pixelOffset = le32(b, 10);
    h.infoSize = le32(b, 14);
    constexpr std::array<std::uint32_t, 7> kKnownHeaders{12, 40, 52, 56, 64, 108, 124};
    if (std::find(kKnownHeaders.begin(), kKnownHeaders.end(), h.infoSize) == kKnownHeaders.end())
        return Status::failure("BMP header of " + std::to_string(h.infoSize) + " bytes is not supported");
    if (b.size() < kFileHeader + h.infoSize) return Status::failure("BMP header is truncated");
    if (h.infoSize == kCoreHeader) {
        h.width = le16(b, 18);
        h.height = le16(b, 20);
        h.bitsPerPixel = le16(b, 24);
    } else {
        h.width = static_cast<std::int32_t>(le32(b, 18));
        h.height = static_cast<std::int32_t>(le32(b, 22));
        h.bitsPerPixel = le16(b, 28);
        h.compression = le32(b, 30);
    }
    if (h.width <= 0 || h.height == 0)
        return Status::failure("BMP declares an empty picture (" + std::to_string(h.width) + "x" +
                               std::to_string(h.height) + ")");
    const unsigned bpp = h.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Status::failure("BMP with " + std::to_string(bpp) + " bits per pixel is not supported");
    if (h.infoSize == kOs2Header && h.compression >= 3)  // OS/2 Huffman and RLE24, not bit fields
        return Status::failure("OS/2 BMP compression type " + std::to_string(h.compression) + " is not supported");
    if (!h.uncompressed() && h.compression != Rle8 && h.compression != Rle4)
        return Status::failure("BMP compression type " + std::to_string(h.compression) + " is not supported");
    if ((h.compression == Rle8 && bpp != 8) || (h.compression == Rle4 && bpp != 4) || (!h.uncompressed() && h.height < 0))
        return Status::failure("BMP header is damaged (compression does not fit the pixel format)");
    if (h.pixelOffset < kFileHeader + h.infoSize || h.pixelOffset > b.size())
        return Status::failure("BMP header is damaged (pixel data offset)");
    if (h.compression == BitFields || h.compression == AlphaBitFields) {
        // Masks follow a 40-byte header, or sit inside the larger ones.
        // A 52-byte header holds three masks: a fourth (alpha) one follows it.
        const int count = h.compression == AlphaBitFields ? 4 : 3;
        const bool inside = h.infoSize >= 40u + count * 4u;
        if (!inside && kFileHeader + 40 + count * 4 > h.pixelOffset)
            return Status::failure("BMP header is truncated (colour masks)");
        for (int i = 0; i < count; ++i) h.masks[i] = le32(b, kFileHeader + 40 + i * 4);
        if (inside && h.infoSize >= 56) h.masks[3] = le32(b, kFileHeader + 52);
    } else if (h.bitsPerPixel == 16) {
        h.masks = {0x7C00, 0x03E0, 0x001F, 0};  // plain 16-bit is 5-5-5
    }
    for (std::uint32_t m : h.masks)
        if (m != 0 && std::popcount(m >> std::countr_zero(m)) != int(std::bit_width(m >> std::countr_zero(m))))
            return Status::failure("BMP colour mask is not contiguous");
    return Status::success();
}

// The colour table sits between the header (and its masks) and the pixel
// data. The platform reader takes it from right after the header whatever
// the pixel-data offset says, so a missing table would be read from pixels.
Status checkPalette(Bytes b, const BmpHeader& h) {
    if (h.bitsPerPixel > 8) return Status::success();
    const std::uint32_t declared = h.infoSize >= 40 ? le32(b, kFileHeader + 32) : 0;  // colours used
    if (declared > 256)
        return Status::failure("BMP header is damaged (a palette of " + std::to_string(declared) + " colours)");
    const std::uint32_t colours = declared != 0 ? declared : 1u << h.bitsPerPixel;
    const std::uint32_t entry = h.infoSize == kCoreHeader ? 3 : 4;
    const std::size_t start = kFileHeader + h.infoSize;
    const std::size_t room = h.pixelOffset > start ? h.pixelOffset - start : 0;
    if (room < std::size_t(colours) * entry)
        return Status::failure("BMP palette is missing or cut short (" + std::to_string(colours) + " colours of " +
                               std::to_string(entry) + " bytes needed, " + std::to_string(room) +
                               " bytes before the pixel data)");
    return Status::success();
}

// Walks the run-length data to its end-of-bitmap code and checks that every
// run, literal and jump stays inside the picture and that the end comes no
// earlier than the last line: anything else would be drawn half or guessed.
Status checkRle(Bytes b, const BmpHeader& h) {
    const bool four = h.compression == Rle4;
    const std::int64_t width = h.width, rows = h.rows();
    const auto damaged = [](const std::string& what) {
        return Status::failure("BMP run-length data is damaged (" + what + ")");
    };
    std::int64_t x = 0, y = 0;  // y counts lines in file order, from the bottom
    std::size_t at = h.pixelOffset;
    while (at + 2 <= b.size()) {
        const std::uint8_t count = b[at], value = b[at + 1];
        at += 2;
        if (count != 0) {  // a run of `count` pixels
            if (y >= rows || x + count > width)
                return damaged("a run goes past the end of line " + std::to_string(y + 1));
            x += count;
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
            continue;
        }
        if (value == 1) {  // end of bitmap
            if (y < rows - 1)
                return damaged("it ends after " + std::to_string(y) + " of " + std::to_string(rows) + " lines");
            return Status::success();
        }
        if (value == 2) {  // jump right and up
            if (at + 2 > b.size()) break;
            const int dx = b[at], dy = b[at + 1];
            at += 2;
            if (x + dx > width || y + dy >= rows) return damaged("a jump goes past the picture");
            x += dx;
            y += dy;
            continue;
        }
        // Literal pixels, padded to a word.
        if (y >= rows || x + value > width)
            return damaged("literal pixels go past the end of line " + std::to_string(y + 1));
        x += value;
        const std::size_t literal = four ? (value + 1u) / 2 : value;
        at += literal + (literal & 1);
    }
    return Status::failure("BMP pixel data is truncated (no end-of-bitmap code)");
}

// A new BMP with the same header, palette and masks but only the top-left
// width x rows pixels. The leftmost pixels of a row are its first bytes at
// every bit depth, so each row is simply cut.
std::vector<std::uint8_t> cropUncompressed(Bytes b, const BmpHeader& h, std::int64_t width, std::int64_t rows) {
    BmpHeader c = h;
    c.width = width;
    const std::size_t stride = static_cast<std::size_t>(h.stride());
    const std::size_t newStride = static_cast<std::size_t>(c.stride());
    const std::size_t pixelBytes = newStride * static_cast<std::size_t>(rows);
    std::vector<std::uint8_t> out(b.begin(), b.begin() + h.pixelOffset);
    out.resize(h.pixelOffset + pixelBytes, 0);
    const bool topDown = h.height < 0;
    for (std::int64_t y = 0; y < rows; ++y) {  // y counts picture rows from the top
        const std::int64_t fileRow = topDown ? y : h.rows() - 1 - y;
        const std::int64_t newRow = topDown ? y : rows - 1 - y;
        std::copy_n(b.begin() + h.pixelOffset + std::size_t(fileRow) * stride, newStride,
                    out.begin() + h.pixelOffset + std::size_t(newRow) * newStride);
    }
    put32(out, 2, static_cast<std::uint32_t>(out.size()));
    if (h.infoSize == kCoreHeader) {
        put16(out, 18, static_cast<unsigned>(width));
        put16(out, 20, static_cast<unsigned>(rows));
    } else {
        put32(out, 18, static_cast<std::uint32_t>(width));
        put32(out, 22, static_cast<std::uint32_t>(topDown ? -rows : rows));
        put32(out, 34, static_cast<std::uint32_t>(pixelBytes));
    }
    return out;
}

// Channel value widened to 0..255 by rounding v * 255 / (2^bits - 1).
int channel(std::uint32_t word, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t v = (word & mask) >> shift;
    const int bits = std::popcount(mask);
    if (bits >= 8) return static_cast<int>(v >> (bits - 8));
    const std::uint32_t top = (1u << bits) - 1;
    return static_cast<int>((v * 255 + top / 2) / top);
}

// The top-left width x rows pixels of an uncompressed (complete) file, in
// picture order whichever way its rows are stored; colourOf turns the bytes
// of one pixel into its colour.
template <typename ColourOf>
Picture decodeUncompressed(Bytes b, const BmpHeader& h, int width, int rows, ColourOf colourOf) {
    Picture picture(width, rows);
    const std::size_t stride = static_cast<std::size_t>(h.stride());
    const unsigned bytesPerPixel = h.bitsPerPixel / 8;
    for (int y = 0; y < rows; ++y) {
        const std::int64_t fileRow = h.height < 0 ? y : h.rows() - 1 - y;
        const std::uint8_t* p = b.data() + h.pixelOffset + std::size_t(fileRow) * stride;
        for (int x = 0; x < width; ++x, p += bytesPerPixel) picture.setPixel(x, y, colourOf(p));
    }
    return picture;
}

// 16-bit and masked 32-bit pixels.
Picture decodeBitFields(Bytes b, const BmpHeader& h, int width, int rows) {
    const unsigned bytesPerPixel = h.bitsPerPixel / 8;
    return decodeUncompressed(b, h, width, rows, [&h, bytesPerPixel](const std::uint8_t* p) {
        std::uint32_t word = 0;
        for (unsigned i = 0; i < bytesPerPixel; ++i) word |= std::uint32_t(p[i]) << (8 * i);
        int r = channel(word, h.masks[0]), g = channel(word, h.masks[1]), bl = channel(word, h.masks[2]);
        if (h.masks[3] != 0) {  // transparency: onto black, as for every other format
            const int a = channel(word, h.masks[3]);
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            bl = (bl * a + 127) / 255;
        }
        return rgbColour(r, g, bl);
    });
}

// 24-bit and plain 32-bit pixels after the two headers that carry no colour
// masks: blue, green, red (and a fourth byte that is not read), exactly as the
// platform reader gives them. Unpacked here, a common BMP needs no Qt at all.
// Anything else, and a header with a plane count the platform refuses, stays
// with the platform reader.
bool isPlainTrueColour(Bytes b, const BmpHeader& h) {
    if (h.compression != Rgb || (h.bitsPerPixel != 24 && h.bitsPerPixel != 32)) return false;
    if (h.infoSize == kCoreHeader) return le16(b, kFileHeader + 8) == 1;
    return h.infoSize == 40 && le16(b, kFileHeader + 12) == 1;
}

Picture decodeTrueColour(Bytes b, const BmpHeader& h, int width, int rows) {
    return decodeUncompressed(b, h, width, rows, [](const std::uint8_t* p) { return rgbColour(p[2], p[1], p[0]); });
}

}  // namespace

Status DecodeBmp(Bytes bytes, int maxWidth, int maxHeight, Picture& out) {
    BmpHeader h;
    if (Status s = parseHeader(bytes, h); !s) return s;
    if (Status s = checkPalette(bytes, h); !s) return s;
    if (!h.uncompressed()) {
        if (h.width * h.rows() > kMaxDecodedPixels)
            return Status::failure("compressed BMP of " + std::to_string(h.width) + "x" + std::to_string(h.rows()) +
                                   " pixels is too large to read");
        if (Status s = checkRle(bytes, h); !s) return s;
        return DecodeWithQtModule(bytes, PictureFormat::Bmp, maxWidth, maxHeight, out);
    }
    // Every row must be there, also those that are cut away: a short file is damaged.
    // (Compared by division: stride x rows of a hostile header overflows 64 bits.)
    const std::int64_t available = static_cast<std::int64_t>(bytes.size()) - h.pixelOffset;
    if (h.stride() > available / h.rows())
        return Status::failure("BMP pixel data is truncated (" + std::to_string(bytes.size()) + " bytes for " +
                               std::to_string(h.width) + "x" + std::to_string(h.rows()) + " pixels at " +
                               std::to_string(h.bitsPerPixel) + " bits)");
    const std::int64_t width = std::min<std::int64_t>(h.width, maxWidth);
    const std::int64_t rows = std::min<std::int64_t>(h.rows(), maxHeight);
    // Only a caller that wants more than the top-left of a huge picture meets this.
    if (width * rows > kMaxDecodedPixels)
        return Status::failure("BMP picture of " + std::to_string(h.width) + "x" + std::to_string(h.rows()) +
                               " pixels is too large to read whole");
    if (h.masks[0] | h.masks[1] | h.masks[2]) {
        if (h.bitsPerPixel != 16 && h.bitsPerPixel != 32)
            return Status::failure("BMP colour masks with " + std::to_string(h.bitsPerPixel) + " bits per pixel");
        out = decodeBitFields(bytes, h, static_cast<int>(width), static_cast<int>(rows));
        return Status::success();
    }
    if (isPlainTrueColour(bytes, h)) {
        out = decodeTrueColour(bytes, h, static_cast<int>(width), static_cast<int>(rows));
        return Status::success();
    }
    if (width == h.width && rows == h.rows()) return DecodeWithQtModule(bytes, PictureFormat::Bmp, maxWidth, maxHeight, out);
    const std::vector<std::uint8_t> cropped = cropUncompressed(bytes, h, width, rows);
    return DecodeWithQtModule(cropped, PictureFormat::Bmp, maxWidth, maxHeight, out);
}

}  // namespace vz
