/*
 * Builds picture and video files in memory as test input: BMP, JPEG, PNG, GIF and AVI, some well
 * formed and some damaged in one chosen place. Pixel values come from formulas on position and
 * seed, so equal arguments give equal pictures. The builders put the headers together from
 * little-endian fields for BMP and AVI and big-endian ones for PNG, while JPEG compression, GIF
 * and plain PNG writing go to the shared test writers. The functions that damage a file take it by
 * value, find the field to change and return the altered copy, so the caller's bytes stay as they
 * were.
 */
#include "sample_files.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <zlib.h>

#include "picture_writers.h"
#include "workspace/bmp_file.h"

namespace vz::samples {
namespace {

using test::Append16;
using test::Append32;
using test::Put16;
using test::Put32;

// Copies exactly four characters and no terminator, so shorter codes must be padded by the caller,
// as "AVI " and "DIB " are.
void appendFourcc(Bytes& b, const char* f) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(f[i]));
}

// The mean of a horizontal and a vertical ramp, from 0 at the top left to 255 at the bottom right.
// In a 24x16 picture the top right corner gives (255 + 0) / 2 = 127. The max keeps a picture one
// pixel wide or high from dividing by zero.
int greyAt(int x, int y, int width, int height) {
    return (x * 255 / std::max(1, width - 1) + y * 255 / std::max(1, height - 1)) / 2;
}

// File header and BITMAPINFOHEADER; the caller appends palette/masks and pixels.
Bytes bmpHeaders(int width, int height, unsigned bitsPerPixel, std::uint32_t compression, std::uint32_t extraHeader,
                 std::uint32_t pixelBytes) {
    // Fields not set below stay zero, among them the count of colours used, which for a palette
    // picture means the full table for its bit depth.
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Where the pixels start. The caller must append exactly extraHeader bytes before them: a
    // 256-colour palette takes 1024, giving 1078.
    const std::uint32_t offset = 54 + extraHeader;
    Put32(b, 2, offset + pixelBytes);
    Put32(b, 10, offset);
    Put32(b, 14, 40);
    Put32(b, 18, std::uint32_t(width));
    // A positive height means the rows are stored bottom-up, which is why the builders below start
    // with the last row. A negative one passes through the cast as its two's complement bits.
    Put32(b, 22, std::uint32_t(height));
    Put16(b, 26, 1);
    Put16(b, 28, bitsPerPixel);
    Put32(b, 30, compression);
    Put32(b, 34, pixelBytes);
    // Horizontal and vertical resolution in pixels per metre, about 72 per inch.
    Put32(b, 38, 2835);
    Put32(b, 42, 2835);
    return b;
}

void appendGreyPalette(Bytes& b, int entries) {
    for (int i = 0; i < entries; ++i) {
        // Spreads the greys evenly over 0 to 255: two entries give 0 and 255, sixteen go up in
        // steps of 17, and with 256 each index is its own grey. The test for a single entry avoids
        // dividing by zero.
        const auto g = std::uint8_t(entries == 1 ? 0 : i * 255 / (entries - 1));
        b.insert(b.end(), {g, g, g, 0});
    }
}

// The frame header's marker (SOF0..SOF2), with its size fields inside the file.
std::size_t frameHeaderAt(const Bytes& jpeg) {
    const std::size_t at = test::FindJpegFrameHeader(jpeg);
    // The search result is tested first, because adding 9 to npos would wrap round. The second
    // test makes sure the bytes up to offset 8, the last of the size fields, can be written.
    if (at == std::string::npos || at + 9 >= jpeg.size()) throw std::runtime_error("no frame header in the JPEG");
    return at;
}

// Writes the RIFF AVI structure around `frames`, each one chunk "00dc"/"00db".
Bytes avi(int width, int height, const std::vector<Bytes>& frames, const char* handler, std::uint32_t compression,
          unsigned bitsPerPixel, std::uint32_t imageSize, const char* chunkId) {
    std::uint32_t largest = 0;
    for (const Bytes& f : frames) largest = std::max<std::uint32_t>(largest, std::uint32_t(f.size()));

    // A RIFF list states its size before its contents, so the inner lists are built in buffers of
    // their own and copied outwards once their length is known.
    Bytes strl;
    appendFourcc(strl, "strh");
    // The 56 bytes run from "vids" to the four 16-bit values of the frame rectangle; adding or
    // dropping a field below means changing this number.
    Append32(strl, 56);
    appendFourcc(strl, "vids");
    appendFourcc(strl, handler);
    Append32(strl, 0);  // flags
    Append16(strl, 0);  // priority
    Append16(strl, 0);  // language
    Append32(strl, 0);  // initial frames
    Append32(strl, 1);  // scale
    Append32(strl, 25);  // rate: 25 frames per second
    Append32(strl, 0);   // start
    Append32(strl, std::uint32_t(frames.size()));
    Append32(strl, largest);
    Append32(strl, 0xFFFFFFFFu);  // quality
    Append32(strl, 0);            // sample size
    Append16(strl, 0);
    Append16(strl, 0);
    Append16(strl, unsigned(width));
    Append16(strl, unsigned(height));
    appendFourcc(strl, "strf");
    Append32(strl, 40);
    // The first 40 is the chunk's size, this one the header's own size field at the start of the
    // BITMAPINFOHEADER.
    Append32(strl, 40);
    Append32(strl, std::uint32_t(width));
    Append32(strl, std::uint32_t(height));
    Append16(strl, 1);
    Append16(strl, bitsPerPixel);
    Append32(strl, compression);
    Append32(strl, imageSize);
    Append32(strl, 0);
    Append32(strl, 0);
    Append32(strl, 0);
    Append32(strl, 0);

    Bytes hdrl;
    appendFourcc(hdrl, "avih");
    Append32(hdrl, 56);
    // 40000 microseconds is 1/25 second and must agree with the stream's rate of 25 over scale 1.
    Append32(hdrl, 40000);          // microseconds per frame
    Append32(hdrl, largest * 25);   // max bytes per second
    Append32(hdrl, 0);              // padding granularity
    Append32(hdrl, 0x10);           // has an index
    Append32(hdrl, std::uint32_t(frames.size()));
    Append32(hdrl, 0);  // initial frames
    Append32(hdrl, 1);  // streams
    Append32(hdrl, largest);
    Append32(hdrl, std::uint32_t(width));
    Append32(hdrl, std::uint32_t(height));
    for (int i = 0; i < 4; ++i) Append32(hdrl, 0);
    appendFourcc(hdrl, "LIST");
    // A list's size counts its four-character type and its contents, but not the word LIST or the
    // size field.
    Append32(hdrl, std::uint32_t(4 + strl.size()));
    appendFourcc(hdrl, "strl");
    hdrl.insert(hdrl.end(), strl.begin(), strl.end());

    Bytes movi;
    Bytes index;
    appendFourcc(movi, "movi");
    for (const Bytes& f : frames) {
        appendFourcc(index, chunkId);
        Append32(index, 0x10);  // key frame
        // Index offsets count from the "movi" code, so the first frame is at 4. The offset has to
        // be taken before the chunk's header is appended.
        Append32(index, std::uint32_t(movi.size()));
        Append32(index, std::uint32_t(f.size()));
        appendFourcc(movi, chunkId);
        // The true length, without the padding byte that an odd frame gets after it. A frame of
        // 101 bytes states 101 and takes up 102.
        Append32(movi, std::uint32_t(f.size()));
        movi.insert(movi.end(), f.begin(), f.end());
        if (f.size() & 1) movi.push_back(0);  // chunks are word aligned
    }

    Bytes out;
    appendFourcc(out, "RIFF");
    Append32(out, 0);  // patched below
    appendFourcc(out, "AVI ");
    appendFourcc(out, "LIST");
    Append32(out, std::uint32_t(4 + hdrl.size()));
    appendFourcc(out, "hdrl");
    out.insert(out.end(), hdrl.begin(), hdrl.end());
    appendFourcc(out, "LIST");
    // No 4 is added here, unlike for the other lists, because this buffer already begins with its
    // "movi" code.
    Append32(out, std::uint32_t(movi.size()));
    out.insert(out.end(), movi.begin(), movi.end());
    appendFourcc(out, "idx1");
    Append32(out, std::uint32_t(index.size()));
    out.insert(out.end(), index.begin(), index.end());
    // The RIFF size leaves out the first eight bytes, which are the word RIFF and this field.
    Put32(out, 4, std::uint32_t(out.size() - 8));
    return out;
}

}  // namespace

// A grey ramp in red and green, with green inverted in a diagonal third of the 8x8 blocks, and a
// fast-changing blue. The seed moves the blocks and shifts the colours, so AVI frames numbered by
// seed differ from each other. With seed 1, pixel (0, 0) has red 40, green 0 and blue 1.
Picture PatternPicture(int width, int height, int seed) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int g = greyAt(x, y, width, height);
            const bool edge = ((x / 8) + (y / 8) + seed) % 3 == 0;
            // The mask wraps red and blue back into 0 to 255 when the seed or the position pushes
            // them past it.
            p.setPixel(x, y, rgbColour((g + seed * 40) & 255, edge ? 255 - g : g, (x * 7 + y * 3 + seed) & 255));
        }
    return p;
}

Bytes Bmp24(const Picture& picture) { return EncodeBmp(picture); }

Bytes BmpPalette8(int width, int height, bool rle) {
    // Uncompressed rows are padded to a multiple of four bytes: a width of 5 gives 8. The
    // run-length branch has no such padding.
    const std::uint32_t stride = (std::uint32_t(width) + 3) & ~3u;
    Bytes pixels;
    for (int row = 0; row < height; ++row) {  // bottom-up
        const int y = height - 1 - row;
        if (!rle) {
            for (int x = 0; x < width; ++x) pixels.push_back(std::uint8_t(greyAt(x, y, width, height)));
            // Growing to a whole number of strides adds the zero padding of the row just written.
            pixels.resize(std::size_t(row + 1) * stride, 0);
            continue;
        }
        for (int x = 0; x < width;) {  // runs of equal indices
            const auto v = std::uint8_t(greyAt(x, y, width, height));
            // A run's length is stored in one byte, so it ends at 255 pixels even if the grey goes
            // on; the outer loop then starts another run of the same value.
            int n = 1;
            while (x + n < width && n < 255 && greyAt(x + n, y, width, height) == v) ++n;
            pixels.insert(pixels.end(), {std::uint8_t(n), v});
            x += n;
        }
        pixels.insert(pixels.end(), {0, 0});  // end of line
    }
    if (rle) pixels.insert(pixels.end(), {0, 1});  // end of bitmap
    // Compression 1 is BMP's 8-bit run-length coding. The pixel size comes from the finished
    // buffer, since the length of the runs isn't known beforehand.
    Bytes b = bmpHeaders(width, height, 8, rle ? 1 : 0, 1024, std::uint32_t(pixels.size()));
    appendGreyPalette(b, 256);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A checkerboard of 4x4 squares in black and white. Within a byte the highest bit is the leftmost
// pixel, so pixel 0 sets 0x80 and pixel 7 sets 0x01.
Bytes BmpMono(int width, int height) {
    // Rows are rounded up to whole 32-bit words: 33 pixels need two words, 8 bytes.
    const std::uint32_t stride = ((std::uint32_t(width) + 31) / 32) * 4;
    Bytes b = bmpHeaders(width, height, 1, 0, 8, stride * std::uint32_t(height));
    appendGreyPalette(b, 2);
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        Bytes line(stride, 0);
        for (int x = 0; x < width; ++x)
            if (((x / 4) + (y / 4)) % 2) line[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

Bytes Bmp32BitFields(int width, int height) {
    Bytes b = bmpHeaders(width, height, 32, 3, 12, std::uint32_t(width) * std::uint32_t(height) * 4);
    // The red, green and blue masks that compression 3 requires after the header, the 12 extra
    // bytes given above. They apply to little-endian words, so each pixel below is written as
    // blue, green, red and an unused byte. Four-byte pixels need no row padding.
    Append32(b, 0x00FF0000u);
    Append32(b, 0x0000FF00u);
    Append32(b, 0x000000FFu);
    const Picture p = PatternPicture(width, height, 1);
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const Colour c = p.pixel(x, y);
            b.insert(b.end(), {std::uint8_t(blueOf(c)), std::uint8_t(greenOf(c)), std::uint8_t(redOf(c)), 0});
        }
    }
    return b;
}

// Makes a header that states any size at all, followed by just pixelBytes bytes of data, so the
// stated picture and the real file length are independent.
Bytes BmpClaiming(std::int32_t width, std::int32_t height, std::size_t pixelBytes) {
    // The arithmetic is in 64 bits because a 32-bit product would wrap. A picture of 100000x100000
    // has a stride of 300000 and claims 30000000000 bytes, which is then capped to the largest
    // value the header field can hold.
    const std::uint64_t stride = ((std::uint64_t(std::uint32_t(width)) * 24 + 31) / 32) * 4;
    // The height is widened before its sign is changed, since the lowest 32-bit integer has no
    // positive counterpart in 32 bits.
    const std::uint64_t claimed = stride * std::uint64_t(height < 0 ? -std::int64_t(height) : height);
    Bytes b = bmpHeaders(width, height, 24, 0, 0, std::uint32_t(std::min<std::uint64_t>(claimed, 0xFFFFFFFFu)));
    b.resize(b.size() + pixelBytes, 0x80);
    return b;
}

Bytes Jpeg(const Picture& picture, JpegKind kind, int quality) {
    test::JpegCompression job;
    job.width = picture.width();
    job.height = picture.height();
    switch (kind) {
        case JpegKind::Grey:
            job.components = 1;
            job.colourSpace = JCS_GRAYSCALE;
            break;
        case JpegKind::Cmyk:
            job.components = 4;
            job.colourSpace = JCS_CMYK;
            break;
        default:
            job.components = 3;
            job.colourSpace = JCS_RGB;
            break;
    }
    job.configure = [kind, quality](jpeg_compress_struct& cinfo) {
        jpeg_set_quality(&cinfo, quality, TRUE);
        // By default libjpeg turns RGB input into YCbCr; this keeps the stored components RGB. It
        // has to come before the sampling factors and the progression script, because it sets up
        // the components they work on.
        if (kind == JpegKind::Rgb) jpeg_set_colorspace(&cinfo, JCS_RGB);
        // Factors of 1 for all components turn off chroma subsampling. The other three-component
        // kinds keep libjpeg's default, which halves chroma both ways.
        if (kind == JpegKind::YCbCr444 || kind == JpegKind::Rgb || kind == JpegKind::Arithmetic ||
            kind == JpegKind::ArithmeticProgressive)
            for (int c = 0; c < cinfo.num_components; ++c)
                cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
        if (kind == JpegKind::Progressive || kind == JpegKind::ArithmeticProgressive) jpeg_simple_progression(&cinfo);
        if (kind == JpegKind::Arithmetic || kind == JpegKind::ArithmeticProgressive) cinfo.arith_code = TRUE;
        // Puts a restart marker after each row of MCU blocks.
        if (kind == JpegKind::Restarts) cinfo.restart_in_rows = 1;
    };
    job.scanline = [&picture, kind, components = std::size_t(job.components)](int y, std::uint8_t* row) {
        for (int x = 0; x < picture.width(); ++x) {
            const Colour c = picture.pixel(x, y);
            std::uint8_t* p = &row[std::size_t(x) * components];
            if (kind == JpegKind::Grey) {
                p[0] = std::uint8_t((redOf(c) + greenOf(c) + blueOf(c)) / 3);
            } else if (kind == JpegKind::Cmyk) {
                // Each ink is the complement of its colour and black stays at zero: pure red
                // becomes 0, 255, 255, 0.
                p[0] = std::uint8_t(255 - redOf(c));
                p[1] = std::uint8_t(255 - greenOf(c));
                p[2] = std::uint8_t(255 - blueOf(c));
                p[3] = 0;
            } else {
                p[0] = std::uint8_t(redOf(c));
                p[1] = std::uint8_t(greenOf(c));
                p[2] = std::uint8_t(blueOf(c));
            }
        }
    };
    return test::CompressJpeg(job);
}

// Overwrites only the stated dimensions; the compressed data still describes the original picture.
// Each size has two bytes, so it must lie within 0 to 65535: 40000 is stored as 9C 40.
Bytes JpegDeclaring(Bytes jpeg, int width, int height) {
    const std::size_t at = frameHeaderAt(jpeg);
    // FF Cx, length (2), precision (1), height (2), width (2): big-endian.
    jpeg[at + 5] = std::uint8_t(height >> 8);
    jpeg[at + 6] = std::uint8_t(height);
    jpeg[at + 7] = std::uint8_t(width >> 8);
    jpeg[at + 8] = std::uint8_t(width);
    return jpeg;
}

Bytes JpegTwelveBit(Bytes jpeg) {
    const std::size_t at = frameHeaderAt(jpeg);
    // SOF1, extended sequential, is used because baseline SOF0 allows only 8 bits per sample. The
    // precision byte then says 12, while the coded data stays as it was.
    jpeg[at + 1] = 0xC1;
    jpeg[at + 4] = 12;
    return jpeg;
}

// The pixels follow the 54 header bytes directly, although depths of 8 bits or fewer need a colour
// table there.
Bytes BmpWithoutPalette(int bitsPerPixel, int width, int height) {
    const std::uint32_t stride = ((std::uint32_t(width) * unsigned(bitsPerPixel) + 31) / 32) * 4;
    Bytes b = bmpHeaders(width, height, unsigned(bitsPerPixel), 0, 0, stride * std::uint32_t(height));
    // Since 37 is odd, the bytes go through all 256 values before they repeat.
    for (std::uint32_t i = 0; i < stride * std::uint32_t(height); ++i) b.push_back(std::uint8_t(i * 37));
    return b;
}

// Writes the caller's run-length codes unchecked behind a full grey palette, so a test can pass
// broken codes as well as good ones. Depth 8 gets compression 1 and other depths get 2, the 4-bit
// form, whose palette is 16 entries or 64 bytes.
Bytes BmpRunLength(int bitsPerPixel, int width, int height, const Bytes& codes) {
    const int entries = 1 << bitsPerPixel;
    Bytes b = bmpHeaders(width, height, unsigned(bitsPerPixel), bitsPerPixel == 8 ? 1 : 2, std::uint32_t(entries * 4),
                         std::uint32_t(codes.size()));
    appendGreyPalette(b, entries);
    b.insert(b.end(), codes.begin(), codes.end());
    return b;
}

Bytes JpegOfManyScans() {
    const Picture picture = PatternPicture(32, 16, 2);
    // Held by a shared pointer because libjpeg gets only the address of the script. The copy in
    // the configure callback keeps the array alive as long as the job.
    auto scans = std::make_shared<std::vector<jpeg_scan_info>>();
    scans->push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        // Each of the 63 AC coefficients gets a first scan without its lowest three bits, then
        // three refinements that add one bit each: for k = 1 the bit positions go 0 to 3, 3 to 2,
        // 2 to 1 and 1 to 0. With the DC scan that makes 1 + 63 * 4 = 253 scans for a 32x16
        // picture.
        scans->push_back({1, {0, 0, 0, 0}, k, k, 0, 3});
        for (int al = 2; al >= 0; --al) scans->push_back({1, {0, 0, 0, 0}, k, k, al + 1, al});
    }
    test::JpegCompression job;
    job.width = picture.width();
    job.height = picture.height();
    job.components = 1;
    job.colourSpace = JCS_GRAYSCALE;
    job.configure = [scans](jpeg_compress_struct& cinfo) {
        cinfo.scan_info = scans->data();
        cinfo.num_scans = int(scans->size());
    };
    job.scanline = [&picture](int y, std::uint8_t* row) {
        for (int x = 0; x < picture.width(); ++x) row[x] = std::uint8_t(redOf(picture.pixel(x, y)));
    };
    return test::CompressJpeg(job);
}

Bytes JpegRepeatingLastScan(Bytes jpeg, int times) { return test::JpegRepeatingLastScan(std::move(jpeg), times); }

Bytes Png(const Picture& picture) { return test::MakePng(picture); }

namespace {

// The CRC that PNG chunks use, worked out bit by bit without a table. Subtracting the low bit from
// zero gives a mask of all ones or all zeros, so the polynomial is applied only when that bit is
// set. The four letters IEND give AE426082.
std::uint32_t crc32Of(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

std::uint32_t be32At(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Overwrites four bytes that must already exist; appendBe32 grows the buffer first for that
// reason.
void putBe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
}

void appendBe32(Bytes& b, std::uint32_t v) {
    b.resize(b.size() + 4);
    putBe32(b, b.size() - 4, v);
}

void appendPngChunk(Bytes& png, const char* type, const Bytes& data) {
    appendBe32(png, std::uint32_t(data.size()));
    // The start is noted after the length has been written, because a chunk's checksum covers its
    // type and data but not its length.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    appendBe32(png, crc32Of(png.data() + start, png.size() - start));
}

}  // namespace

Bytes PngWithBadDataCheck(Bytes png) {
    // The last IDAT chunk ends with the zlib stream's Adler-32 checksum.
    std::size_t at = 8, lastData = 0, lastLength = 0;
    // The walk begins after the 8-byte signature. A chunk takes 12 bytes besides its data: length,
    // type and checksum.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = be32At(png, at);
        if (std::equal(png.begin() + std::ptrdiff_t(at + 4), png.begin() + std::ptrdiff_t(at + 8), "IDAT")) {
            // Overwritten at each IDAT, so the last one remains when the walk ends.
            lastData = at + 8;
            lastLength = length;
        }
        at += 12 + length;
    }
    // Also catches a file without any IDAT, where the length is still zero, before the line below
    // indexes backwards from the end of the data.
    if (lastLength < 4) throw std::runtime_error("no image data in the PNG");
    png[lastData + lastLength - 1] ^= 0x5A;
    // The chunk's own checksum is made to match the altered data, starting at the type four bytes
    // earlier. The damage then shows only in the zlib check, after the pixels have been inflated.
    putBe32(png, lastData + lastLength, crc32Of(png.data() + lastData - 4, lastLength + 4));
    return png;
}

Bytes Png16(int width, int height) {
    // Deflated row by row: the file stays small however large the picture.
    const std::size_t rowBytes = 1 + std::size_t(width) * 6;
    Bytes row(rowBytes, 0x80);
    row[0] = 0;  // no filter
    Bytes z(64 * 1024);
    Bytes idat;
    z_stream zs{};
    if (deflateInit(&zs, Z_BEST_SPEED) != Z_OK) throw std::runtime_error("deflateInit failed");
    // Goes one step past the last row; that extra pass has no input and only finishes the stream.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        zs.next_in = last ? nullptr : row.data();
        zs.avail_in = last ? 0 : unsigned(row.size());
        int r = Z_OK;
        do {
            zs.next_out = z.data();
            zs.avail_out = unsigned(z.size());
            // Repeated while the output buffer comes back full, since more may be waiting, and in
            // the last pass until zlib reports the end of the stream. Stopping sooner would lose
            // compressed data.
            r = deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
            idat.insert(idat.end(), z.begin(), z.begin() + std::ptrdiff_t(z.size() - zs.avail_out));
        } while (zs.avail_out == 0 || (last && r != Z_STREAM_END));
    }
    deflateEnd(&zs);

    Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    appendBe32(ihdr, std::uint32_t(width));
    appendBe32(ihdr, std::uint32_t(height));
    ihdr.insert(ihdr.end(), {16, 2, 0, 0, 0});  // 16 bits, RGB, deflate, no filter method, not interlaced
    appendPngChunk(png, "IHDR", ihdr);
    appendPngChunk(png, "IDAT", idat);
    appendPngChunk(png, "IEND", {});
    return png;
}

Bytes Gif(int width, int height) {
    // 3-bit codes: a clear before every two pixels keeps the code width fixed.
    const std::vector<Colour> greys{rgbColour(0, 0, 0), rgbColour(85, 85, 85), rgbColour(170, 170, 170),
                                    rgbColour(255, 255, 255)};
    // Dividing the grey by 64 gives an index of 0 to 3, matching the four colours of the table.
    return test::MakeGif(
        test::GifLayout{width, height, 2, greys, [=](int x, int y) { return greyAt(x, y, width, height) / 64; }, 2});
}

Bytes GifDamaged(GifDamage damage) {
    Bytes g = Gif(24, 16);
    // Header, global table of four colours, then the image descriptor.
    const std::size_t descriptor = 13 + 3 * 4;
    if (g[descriptor] != 0x2C) throw std::runtime_error("unexpected GIF layout");
    // The descriptor is ten bytes long and has no local colour table after it, so the code size is
    // at 35 and the first block's length byte at 36.
    const std::size_t codeSize = descriptor + 10, data = codeSize + 1;
    switch (damage) {
        case GifDamage::CutShortData: {
            // Only the first few bytes of the first data block, then the end of the data.
            const std::size_t keep = 6;
            Bytes out(g.begin(), g.begin() + std::ptrdiff_t(data));
            // The block states the shortened length, so the block structure stays whole: six
            // bytes, an empty block as terminator and the trailer. Only the LZW codes stop too
            // soon.
            out.push_back(std::uint8_t(keep));
            out.insert(out.end(), g.begin() + std::ptrdiff_t(data + 1), g.begin() + std::ptrdiff_t(data + 1 + keep));
            out.insert(out.end(), {0x00, 0x3B});
            return out;
        }
        // The first data byte is kept because it holds the clear code, and the block's length byte
        // is left alone.
        case GifDamage::GarbageData:
            // After the first clear code, codes that no table holds yet.
            for (std::size_t at = data + 2; at < data + 1 + g[data]; ++at) g[at] = 0xFF;
            return g;
        case GifDamage::CodeSizeZero: g[codeSize] = 0; return g;
        case GifDamage::CodeSizeTwelve: g[codeSize] = 12; return g;
        // Columns of a 24 pixel wide screen run from 0 to 23, so none of the frame is visible.
        case GifDamage::FrameOffScreen:
            Put16(g, descriptor + 1, 24);  // left edge at the screen's width
            return g;
    }
    return g;
}

Bytes AviUncompressed(int width, int height, int frames) {
    // Rows of three-byte pixels are padded to a multiple of four: 5 pixels take 15 bytes and are
    // stored in 16.
    const std::uint32_t stride = (std::uint32_t(width) * 3 + 3) & ~3u;
    std::vector<Bytes> data;
    for (int f = 0; f < frames; ++f) {
        const Picture p = PatternPicture(width, height, f);
        Bytes frame(std::size_t(stride) * std::size_t(height), 0);
        for (int row = 0; row < height; ++row) {
            const int y = height - 1 - row;  // bottom-up
            for (int x = 0; x < width; ++x) {
                const Colour c = p.pixel(x, y);
                std::uint8_t* px = &frame[std::size_t(row) * stride + std::size_t(x) * 3];
                px[0] = std::uint8_t(blueOf(c));
                px[1] = std::uint8_t(greenOf(c));
                px[2] = std::uint8_t(redOf(c));
            }
        }
        data.push_back(std::move(frame));
    }
    return avi(width, height, data, "DIB ", 0, 24, stride * std::uint32_t(height), "00db");
}

Bytes AviMotionJpeg(int width, int height, int frames) {
    std::vector<Bytes> data;
    for (int f = 0; f < frames; ++f) data.push_back(Jpeg(PatternPicture(width, height, f), JpegKind::YCbCr420));
    // The code as a little-endian number, with M in the lowest byte, so that it reads MJPG once
    // written to the file.
    const std::uint32_t mjpg = 'M' | ('J' << 8) | ('P' << 16) | (std::uint32_t('G') << 24);
    return avi(width, height, data, "MJPG", mjpg, 24, std::uint32_t(width * height * 3), "00dc");
}

// Changes the frame count in both headers and leaves the frames and the index alone, so the file
// can state more or fewer frames than it holds. In a file from avi() the first count is at 28 + 4
// + 16 = 48.
Bytes AviStating(Bytes avi, std::uint32_t frames) {
    // Past each four-character code: the chunk size, then its data.
    Put32(avi, RiffChunkOffset(avi, "avih") + 4 + 16, frames);  // dwTotalFrames
    Put32(avi, RiffChunkOffset(avi, "strh") + 4 + 32, frames);  // dwLength
    return avi;
}

// Returns the position just after the code, which is the chunk's size field, or 0 if the code
// isn't found; a match gives at least 4, so the two can't be confused. It is a plain byte search
// that takes the first match, and the header codes come before the frame data.
std::size_t RiffChunkOffset(std::span<const std::uint8_t> riff, const std::string& fourcc) {
    const auto it = std::search(riff.begin(), riff.end(), fourcc.begin(), fourcc.end());
    return it == riff.end() ? 0 : std::size_t(it - riff.begin()) + 4;
}

Bytes Truncated(Bytes bytes, std::size_t keep) {
    // The smaller of the two lengths is used because resize would otherwise lengthen a short file
    // with zeros.
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

}  // namespace vz::samples
