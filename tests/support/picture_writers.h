#pragma once
// The generic picture-file writers the tests, benchmarks and fuzz corpora
// share: little-endian byte helpers, a BMP writer for every layout the reader
// takes, PNG through QImage, baseline JPEG through libjpeg's compressor, an
// uncompressed-LZW GIF writer and the JPEG frame-header lookup.
// No test framework here: the seed-corpus generator links it too.
#include <cstdint>
#include <functional>
#include <vector>

#include "workspace/picture.h"

class QImage;
struct jpeg_compress_struct;

namespace vz::test {

using Bytes = std::vector<std::uint8_t>;

// Little-endian fields: written in place, or appended.
void Put16(Bytes& b, std::size_t at, unsigned v);
void Put32(Bytes& b, std::size_t at, std::uint32_t v);
void Append16(Bytes& b, unsigned v);
void Append32(Bytes& b, std::uint32_t v);

// --- BMP --------------------------------------------------------------------
struct BmpLayout {
    int width = 0, height = 0;
    int bitsPerPixel = 24;             // 1, 4, 8, 16, 24, 32
    bool topDown = false;
    bool coreHeader = false;           // 12-byte OS/2 header, 3-byte palette entries
    std::uint32_t compression = 0;     // 0 plain, 1 RLE8 (8 bpp only), 3 bit fields
    std::vector<Colour> palette{};     // for 1..8 bpp
    std::vector<std::uint32_t> masks{};  // red, green, blue (, alpha) for bit fields
    // Raw pixel value: palette index, 16/32-bit word, or 0x00RRGGBB for 24 bpp.
    std::function<std::uint32_t(int x, int y)> value{};
};
Bytes MakeBmp(const BmpLayout& options);
// 24-bit BMP of a picture.
Bytes MakeBmp24(const Picture& picture);

// --- GIF --------------------------------------------------------------------
// Literal LZW codes only, with a clear code before every `clearEvery`-th
// pixel so that the table, and so the code width, never grows: a valid stream
// any decoder reads, without compression.
struct GifLayout {
    int width = 0, height = 0;
    int colourBits = 8;                // global table of 2^colourBits entries (2..8)
    std::vector<Colour> palette{};     // missing entries are black
    std::function<int(int x, int y)> index{};
    int clearEvery = 200;              // below 2^colourBits - 1
};
Bytes MakeGif(const GifLayout& layout);

// --- PNG (through Qt) ---------------------------------------------------------
Bytes PngOf(const QImage& image);
Bytes MakePng(const Picture& picture);

// --- JPEG (through libjpeg's compressor) --------------------------------------
struct JpegCompression {
    int width = 0, height = 0;
    int components = 3;
    int colourSpace = 2;  // J_COLOR_SPACE of the samples given: 1 grey, 2 RGB, 4 CMYK
    // Called after the library's defaults are set: quality, sampling, ...
    std::function<void(jpeg_compress_struct&)> configure{};
    // Fills one scanline of width x components samples.
    std::function<void(int y, std::uint8_t* row)> scanline{};
};
Bytes CompressJpeg(const JpegCompression& job);

// Offset of the first frame header's marker (FF C0, C1 or C2), or npos.
std::size_t FindJpegFrameHeader(const Bytes& jpeg);

// The same JPEG with its last scan written `times` more times.
Bytes JpegRepeatingLastScan(Bytes jpeg, int times);

}  // namespace vz::test
