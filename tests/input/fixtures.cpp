#include "fixtures.h"

#include <QBuffer>
#include <QImage>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>

namespace vz::test {
namespace {

void put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

Bytes toBytes(const QByteArray& a) { return Bytes(a.begin(), a.end()); }

}  // namespace

Picture PhotoLike(int width, int height, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double fx = x / 37.0, fy = y / 23.0;
            auto clampc = [](double v) { return std::clamp(static_cast<int>(v), 0, 255); };
            const int r = clampc(128 + 100 * std::sin(fx + seed) + noise(rng));
            const int g = clampc(128 + 90 * std::cos(fy * 1.3 + fx * 0.4) + noise(rng));
            const int b = clampc(((x ^ y) & 32 ? 200 : 40) + noise(rng));
            p.setPixel(x, y, rgbColour(r, g, b));
        }
    return p;
}

Bytes MakeBmp(const BmpLayout& s) {
    const int bpp = s.bitsPerPixel;
    const std::size_t stride = ((std::size_t(s.width) * bpp + 31) / 32) * 4;
    const std::size_t infoSize = s.coreHeader ? 12 : 40;
    const std::size_t paletteBytes = s.palette.size() * (s.coreHeader ? 3 : 4);
    const std::size_t offset = 14 + infoSize + s.masks.size() * 4 + paletteBytes;

    Bytes pixels;
    for (int r = 0; r < s.height; ++r) {
        const int y = s.topDown ? r : s.height - 1 - r;
        if (s.compression == 1) {  // RLE8: runs of equal indices, then end of line
            int x = 0;
            while (x < s.width) {
                const std::uint32_t v = s.value(x, y);
                int n = 1;
                while (x + n < s.width && n < 255 && s.value(x + n, y) == v) ++n;
                pixels.push_back(std::uint8_t(n));
                pixels.push_back(std::uint8_t(v));
                x += n;
            }
            pixels.push_back(0);
            pixels.push_back(0);
            continue;
        }
        Bytes row(stride, 0);
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = s.value(x, y);
            switch (bpp) {
                case 1:
                case 4: {
                    const int perByte = 8 / bpp;
                    const int shift = 8 - bpp * (x % perByte + 1);
                    row[x / perByte] |= std::uint8_t(v << shift);
                    break;
                }
                case 8: row[x] = std::uint8_t(v); break;
                case 16: put16(row, x * 2, v); break;
                case 24:
                    row[x * 3] = std::uint8_t(v);  // blue
                    row[x * 3 + 1] = std::uint8_t(v >> 8);
                    row[x * 3 + 2] = std::uint8_t(v >> 16);
                    break;
                default: put32(row, x * 4, v); break;
            }
        }
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    if (s.compression == 1) {
        pixels.push_back(0);
        pixels.push_back(1);
    }

    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, std::uint32_t(offset + pixels.size()));
    put32(b, 10, std::uint32_t(offset));
    put32(b, 14, std::uint32_t(infoSize));
    if (s.coreHeader) {
        put16(b, 18, s.width);
        put16(b, 20, s.height);
        put16(b, 22, 1);
        put16(b, 24, bpp);
    } else {
        put32(b, 18, std::uint32_t(s.width));
        put32(b, 22, std::uint32_t(s.topDown ? -s.height : s.height));
        put16(b, 26, 1);
        put16(b, 28, bpp);
        put32(b, 30, s.compression);
        put32(b, 34, std::uint32_t(pixels.size()));
        put32(b, 46, std::uint32_t(s.palette.size()));
    }
    std::size_t at = 14 + infoSize;
    for (std::uint32_t m : s.masks) put32(b, at, m), at += 4;
    for (Colour c : s.palette) {
        b[at++] = std::uint8_t(blueOf(c));
        b[at++] = std::uint8_t(greenOf(c));
        b[at++] = std::uint8_t(redOf(c));
        if (!s.coreHeader) b[at++] = 0;
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

Bytes MakeBmp24(const Picture& p) {
    BmpLayout s;
    s.width = p.width();
    s.height = p.height();
    s.value = [&p](int x, int y) {
        const Colour c = p.pixel(x, y);
        return std::uint32_t(blueOf(c) | (greenOf(c) << 8) | (redOf(c) << 16));
    };
    return MakeBmp(s);
}

Bytes MakeGif(int width, int height, const std::vector<Colour>& palette, const std::function<int(int, int)>& index) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    auto le16 = [&b](int v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    le16(width);
    le16(height);
    b.push_back(0xF7);  // global table of 256 entries
    b.push_back(0);
    b.push_back(0);
    for (int i = 0; i < 256; ++i) {
        const Colour c = i < int(palette.size()) ? palette[i] : 0;
        b.push_back(std::uint8_t(redOf(c)));
        b.push_back(std::uint8_t(greenOf(c)));
        b.push_back(std::uint8_t(blueOf(c)));
    }
    b.push_back(0x2C);
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    b.push_back(0);
    b.push_back(8);  // minimum code size: codes are 9 bits until the table fills
    // Literal 9-bit codes with a clear code often enough that the table never
    // reaches 512 entries and the code size never grows.
    Bytes lzw;
    std::uint32_t acc = 0;
    int bits = 0;
    auto putCode = [&](unsigned code) {
        acc |= code << bits;
        bits += 9;
        while (bits >= 8) {
            lzw.push_back(std::uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    int sinceClear = 0;
    putCode(256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (sinceClear == 200) {
                putCode(256);
                sinceClear = 0;
            }
            putCode(unsigned(index(x, y)));
            ++sinceClear;
        }
    putCode(257);
    if (bits > 0) lzw.push_back(std::uint8_t(acc));
    for (std::size_t at = 0; at < lzw.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, lzw.size() - at);
        b.push_back(std::uint8_t(n));
        b.insert(b.end(), lzw.begin() + at, lzw.begin() + at + n);
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

Bytes MakePng(const Picture& p) {
    QImage img(p.width(), p.height(), QImage::Format_RGB32);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const Colour c = p.pixel(x, y);
            img.setPixel(x, y, qRgb(redOf(c), greenOf(c), blueOf(c)));
        }
    QByteArray a;
    QBuffer buf(&a);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "png")) throw std::runtime_error("PNG write failed");
    return toBytes(a);
}

Bytes MakePngWithAlpha(int width, int height, const std::function<std::uint32_t(int, int)>& argb) {
    QImage img(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.setPixel(x, y, argb(x, y));
    QByteArray a;
    QBuffer buf(&a);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "png")) throw std::runtime_error("PNG write failed");
    return toBytes(a);
}

Bytes MakeJpeg(const Picture& p, const JpegOptions& options) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(p.width());
    c.image_height = JDIMENSION(p.height());
    c.input_components = options.grey ? 1 : 3;
    c.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, options.quality, TRUE);
    if (!options.grey) {
        c.comp_info[0].h_samp_factor = options.hSamp;
        c.comp_info[0].v_samp_factor = options.vSamp;
    }
    if (options.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(p.width()) * 3);
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < p.width(); ++x) {
            const Colour col = p.pixel(x, y);
            if (options.grey) {
                row[x] = JSAMPLE(greenOf(col));
            } else {
                row[x * 3] = JSAMPLE(redOf(col));
                row[x * 3 + 1] = JSAMPLE(greenOf(col));
                row[x * 3 + 2] = JSAMPLE(blueOf(col));
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

Bytes MakeCmykJpeg(int width, int height, bool ycck) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 4);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 4; ++k) row[x * 4 + k] = JSAMPLE((x * 7 + int(c.next_scanline) * 3 + k * 50) & 255);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

Picture ReferenceJpegDecode(const Bytes& jpeg) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    Picture p(int(d.output_width), int(d.output_height));
    std::vector<JSAMPLE> row(std::size_t(d.output_width) * 3);
    while (d.output_scanline < d.output_height) {
        const int y = int(d.output_scanline);
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&d, &r, 1);
        for (int x = 0; x < p.width(); ++x) p.setPixel(x, y, rgbColour(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]));
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return p;
}

std::size_t FindJpegFrameHeader(const Bytes& j) {
    for (std::size_t i = 2; i + 1 < j.size(); ++i)
        if (j[i] == 0xFF && (j[i + 1] == 0xC0 || j[i + 1] == 0xC1 || j[i + 1] == 0xC2)) return i;
    return std::string::npos;
}

TempDir::TempDir() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("vz-input-test-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
}

std::filesystem::path TempDir::file(const std::string& name, const Bytes& content) const {
    const auto p = dir_ / name;
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
    return p;
}

Picture TopLeft(const Picture& p, int w, int h) {
    w = std::min(w, p.width());
    h = std::min(h, p.height());
    Picture out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.setPixel(x, y, p.pixel(x, y));
    return out;
}

}  // namespace vz::test
