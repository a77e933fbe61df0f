/*
 * Builds whole picture files in memory as byte vectors: BMP and GIF field by field, PNG through Qt
 * and JPEG through libjpeg. The BMP, GIF and JPEG writers pull their samples from callbacks in the
 * layout they are given, while MakeBmp24 and MakePng start from a Picture. Layouts are taken as
 * they stand, so the caller keeps sizes, depths and callbacks consistent. The last two functions
 * work on finished JPEG bytes, finding a marker or repeating a scan. No state is kept between
 * calls.
 */
#include "picture_writers.h"

#include <QBuffer>
#include <QImage>
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vz::test {

// JpegCompression carries the colour space as a plain int so that its header needs no jpeglib.h;
// the cast in CompressJpeg relies on these numbers.
static_assert(JCS_GRAYSCALE == 1 && JCS_RGB == 2 && JCS_CMYK == 4);

// Overwrites two bytes that must already exist; bits above the low 16 are dropped. 0x1234 is
// stored as 34 12.
void Put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
void Append16(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Append32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

Bytes MakeBmp(const BmpLayout& s) {
    const int bpp = s.bitsPerPixel;
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 15 bytes, and (120 +
    // 31) / 32 * 4 gives 16.
    const std::size_t stride = ((std::size_t(s.width) * bpp + 31) / 32) * 4;
    const std::size_t infoSize = s.coreHeader ? 12 : 40;
    const std::size_t paletteBytes = s.palette.size() * (s.coreHeader ? 3 : 4);
    const std::size_t offset = 14 + infoSize + s.masks.size() * 4 + paletteBytes;

    Bytes pixels;
    for (int r = 0; r < s.height; ++r) {
        // r counts rows in file order, y in picture order; BMP stores the bottom row first unless
        // marked top-down.
        const int y = s.topDown ? r : s.height - 1 - r;
        if (s.compression == 1) {  // RLE8: runs of equal indices, then end of line
            int x = 0;
            while (x < s.width) {
                const std::uint32_t v = s.value(x, y);
                // The count must fit one byte, so 300 equal pixels become runs of 255 and 45. It
                // starts at 1 because a zero count introduces an escape such as the end of line.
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
                    // The leftmost pixel takes the highest bits: at 4 bits x = 0 shifts by 4 and x
                    // = 1 by 0. A value wider than bpp would spill into its neighbours.
                    const int shift = 8 - bpp * (x % perByte + 1);
                    row[x / perByte] |= std::uint8_t(v << shift);
                    break;
                }
                case 8: row[x] = std::uint8_t(v); break;
                case 16: Put16(row, x * 2, v); break;
                case 24:
                    row[x * 3] = std::uint8_t(v);  // blue
                    row[x * 3 + 1] = std::uint8_t(v >> 8);
                    row[x * 3 + 2] = std::uint8_t(v >> 16);
                    break;
                default: Put32(row, x * 4, v); break;
            }
        }
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    // The escape 0, 1 ends the bitmap. It is added before the headers so that both size fields
    // count it.
    if (s.compression == 1) {
        pixels.push_back(0);
        pixels.push_back(1);
    }

    // Zero-filled, so header fields not written below stay 0.
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(offset + pixels.size()));
    Put32(b, 10, std::uint32_t(offset));
    Put32(b, 14, std::uint32_t(infoSize));
    // The short header has 16-bit sizes and no fields for compression or palette count.
    if (s.coreHeader) {
        Put16(b, 18, s.width);
        Put16(b, 20, s.height);
        Put16(b, 22, 1);
        Put16(b, 24, bpp);
    } else {
        Put32(b, 18, std::uint32_t(s.width));
        // A negative height is what marks top-down rows.
        Put32(b, 22, std::uint32_t(s.topDown ? -s.height : s.height));
        Put16(b, 26, 1);
        Put16(b, 28, bpp);
        Put32(b, 30, s.compression);
        Put32(b, 34, std::uint32_t(pixels.size()));
        Put32(b, 46, std::uint32_t(s.palette.size()));
    }
    std::size_t at = 14 + infoSize;
    for (std::uint32_t m : s.masks) Put32(b, at, m), at += 4;
    for (Colour c : s.palette) {
        b[at++] = std::uint8_t(blueOf(c));
        b[at++] = std::uint8_t(greenOf(c));
        b[at++] = std::uint8_t(redOf(c));
        // Only the 40-byte header's palette has a fourth byte per entry, matching the 3 or 4
        // counted in paletteBytes.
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

Bytes MakeGif(const GifLayout& g) {
    // The header stores this size as colourBits - 1: 8 bits give 256 entries and a flag byte of
    // 0xF7.
    const int tableSize = 1 << g.colourBits;
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Append16(b, unsigned(g.width));
    Append16(b, unsigned(g.height));
    // Global table present, colour resolution and table size both colourBits.
    b.push_back(std::uint8_t(0x80 | ((g.colourBits - 1) << 4) | (g.colourBits - 1)));
    b.push_back(0);
    b.push_back(0);
    for (int i = 0; i < tableSize; ++i) {
        const Colour c = i < int(g.palette.size()) ? g.palette[std::size_t(i)] : 0;
        b.push_back(std::uint8_t(redOf(c)));
        b.push_back(std::uint8_t(greenOf(c)));
        b.push_back(std::uint8_t(blueOf(c)));
    }
    b.push_back(0x2C);
    Append16(b, 0);
    Append16(b, 0);
    Append16(b, unsigned(g.width));
    Append16(b, unsigned(g.height));
    b.push_back(0);  // no local table, not interlaced
    const int minCodeSize = std::max(2, g.colourBits);
    b.push_back(std::uint8_t(minCodeSize));

    // The width stays fixed because a clear code comes before the decoder's table outgrows it.
    // With 8 colour bits, codes are 9 bits, clear is 256 and end is 257; 200 pixels add at most
    // 199 entries from 258 on, short of 512.
    const int codeBits = minCodeSize + 1;
    const unsigned clear = 1u << minCodeSize, end = clear + 1;
    Bytes codes;
    std::uint32_t acc = 0;
    int bits = 0;
    // Packs codes lowest bit first; fewer than 8 bits remain in acc between calls.
    auto put = [&](unsigned code) {
        acc |= code << bits;
        bits += codeBits;
        while (bits >= 8) {
            codes.push_back(std::uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (int i = 0; i < g.width * g.height; ++i) {
        // True at i = 0 too, so the stream opens with a clear code. clearEvery must not be 0.
        if (i % g.clearEvery == 0) put(clear);
        put(unsigned(g.index(i % g.width, i / g.width)));
    }
    put(end);
    if (bits > 0) codes.push_back(std::uint8_t(acc));
    // Data goes out in blocks led by a length byte: 600 bytes become 255, 255 and 90. A zero
    // length ends the chain.
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
        b.push_back(std::uint8_t(n));
        b.insert(b.end(), codes.begin() + std::ptrdiff_t(at), codes.begin() + std::ptrdiff_t(at + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

Bytes PngOf(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("Qt could not write a PNG");
    return Bytes(data.begin(), data.end());
}

Bytes MakePng(const Picture& picture) {
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Colour c = picture.pixel(x, y);
            image.setPixel(x, y, qRgb(redOf(c), greenOf(c), blueOf(c)));
        }
    return PngOf(image);
}

Bytes CompressJpeg(const JpegCompression& job) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // Null and zero make libjpeg allocate the buffer itself. Destroying the compressor does not
    // release it, hence the free after the copy.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(job.width);
    cinfo.image_height = JDIMENSION(job.height);
    cinfo.input_components = job.components;
    cinfo.in_color_space = J_COLOR_SPACE(job.colourSpace);
    jpeg_set_defaults(&cinfo);
    // Runs after the defaults, which would overwrite its choices, and before compression starts,
    // when they take effect.
    if (job.configure) job.configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(job.width) * std::size_t(job.components));
    // jpeg_write_scanlines advances next_scanline. The row buffer is reused, so the callback must
    // fill every sample.
    while (cinfo.next_scanline < cinfo.image_height) {
        job.scanline(int(cinfo.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::size_t FindJpegFrameHeader(const Bytes& j) {
    for (std::size_t i = 2; i + 1 < j.size(); ++i)
        if (j[i] == 0xFF && (j[i + 1] == 0xC0 || j[i + 1] == 0xC1 || j[i + 1] == 0xC2)) return i;
    return std::string::npos;
}

Bytes JpegRepeatingLastScan(Bytes jpeg, int times) {
    std::size_t lastScan = 0;
    // Compressed data follows each FF with 00 or a restart marker, so it cannot imitate FF DA.
    // Starting at 2 leaves 0 free to mean no scan found.
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) lastScan = i;
    const std::size_t end = jpeg.size() - 2;  // the end-of-image marker
    // For input under two bytes `end` wraps around, but lastScan is then 0 and this throws before
    // indexing.
    if (lastScan == 0 || jpeg[end] != 0xFF || jpeg[end + 1] != 0xD9) throw std::runtime_error("no scan to repeat");
    const Bytes scan(jpeg.begin() + std::ptrdiff_t(lastScan), jpeg.begin() + std::ptrdiff_t(end));
    Bytes out(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(end));
    // The copies follow the original scan, so times = 2 leaves three in all.
    for (int i = 0; i < times; ++i) out.insert(out.end(), scan.begin(), scan.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

}  // namespace vz::test
