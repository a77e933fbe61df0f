#pragma once
// Picture files made by the tests themselves: a small BMP writer, a GIF writer,
// PNG through QImage, JPEG through libjpeg's compressor, and a plain full JPEG
// decode to compare the reader against.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "workspace/picture.h"

namespace vz::test {

using Bytes = std::vector<std::uint8_t>;

// A smooth photo-like RGB picture with some noise, fixed by the seed.
Picture PhotoLike(int width, int height, std::uint32_t seed);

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

// --- GIF (uncompressed LZW: literal codes only, so any decoder reads it) -----
Bytes MakeGif(int width, int height, const std::vector<Colour>& palette256,
              const std::function<int(int x, int y)>& index);

// --- Qt-written formats -------------------------------------------------------
Bytes MakePng(const Picture& picture);
Bytes MakePngWithAlpha(int width, int height, const std::function<std::uint32_t(int x, int y)>& argb);

// --- JPEG ---------------------------------------------------------------------
struct JpegOptions {
    int quality = 90;
    int hSamp = 2, vSamp = 2;  // luma sampling factors: 2x2 = 4:2:0, 2x1 = 4:2:2, 1x1 = 4:4:4
    bool progressive = false;
    bool grey = false;
};
Bytes MakeJpeg(const Picture& picture, const JpegOptions& options = {});
Bytes MakeCmykJpeg(int width, int height, bool ycck);
// Full decode of the whole picture with the library's defaults, RGB out.
Picture ReferenceJpegDecode(const Bytes& jpeg);
// Offset of the SOF marker's first byte (0xFF) or npos.
std::size_t FindJpegFrameHeader(const Bytes& jpeg);

// --- files ------------------------------------------------------------------------
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::filesystem::path file(const std::string& name, const Bytes& content) const;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// Top-left w x h of a picture.
Picture TopLeft(const Picture& p, int w, int h);

}  // namespace vz::test
