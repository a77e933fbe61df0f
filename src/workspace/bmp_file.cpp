#include "workspace/bmp_file.h"

#include "workspace/atomic_file.h"

namespace vz {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
}
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

// The layout is written out by hand because its exact bytes are what other
// programs rely on: uncompressed 24-bit, bottom-up rows of blue, green, red,
// each row padded with zeros to a multiple of four bytes.
std::vector<std::uint8_t> EncodeBmp(const Picture& picture) {
    const std::uint32_t width = std::uint32_t(picture.width());
    const std::uint32_t height = std::uint32_t(picture.height());
    const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * height;
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;

    std::vector<std::uint8_t> out(pixelOffset + pixelBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, pixelOffset + pixelBytes);  // file size
    put32(out, 10, pixelOffset);
    put32(out, 14, kInfoHeaderSize);
    put32(out, 18, width);
    put32(out, 22, height);  // positive: bottom-up
    put16(out, 26, 1);       // planes
    put16(out, 28, 24);      // bits per pixel
    put32(out, 30, 0);       // BI_RGB, no compression
    put32(out, 34, pixelBytes);
    put32(out, 38, kPixelsPerMetre);
    put32(out, 42, kPixelsPerMetre);
    // Colours used and important stay 0: no palette.

    for (std::uint32_t y = 0; y < height; ++y) {
        std::size_t at = pixelOffset + std::size_t(height - 1 - y) * rowBytes;
        for (std::uint32_t x = 0; x < width; ++x) {
            const Colour c = picture.pixel(int(x), int(y));
            out[at++] = std::uint8_t(blueOf(c));
            out[at++] = std::uint8_t(greenOf(c));
            out[at++] = std::uint8_t(redOf(c));
        }
    }
    return out;
}

Status WriteBmp(const Picture& picture, const std::filesystem::path& file, FileSystem& files) {
    return WriteFileAtomically(file, EncodeBmp(picture), files);
}

}  // namespace vz
