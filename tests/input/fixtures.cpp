/*
 * Makes picture files as bytes in memory, alters them, and decodes a JPEG for comparison. The JPEG
 * makers describe their picture as a JpegCompression job, with one callback for the encoder's
 * settings and one that fills a row, and CompressJpeg runs it. The decoder goes straight to
 * libjpeg with its defaults, which gives tests a reference beside the picture reader. TempDir puts
 * such bytes on disk for code that wants a path.
 */
#include "fixtures.h"

#include <QImage>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

namespace vz::test {

// Codes 0 to 257 are taken from the start, so 200 pixels add fewer than 200 entries and the table
// stays below 458.
Bytes MakeGif(int width, int height, const std::vector<Colour>& palette, const std::function<int(int, int)>& index) {
    // 9-bit codes: a clear every 200 pixels keeps the table below 512 entries.
    return MakeGif(GifLayout{width, height, 8, palette, index, 200});
}

Bytes MakePngWithAlpha(int width, int height, const std::function<std::uint32_t(int, int)>& argb) {
    // This format is not premultiplied, so the image holds the colour of a fully transparent pixel
    // as given.
    QImage img(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.setPixel(x, y, argb(x, y));
    return PngOf(img);
}

Bytes MakeJpeg(const Picture& p, const JpegOptions& options) {
    JpegCompression job;
    job.width = p.width();
    job.height = p.height();
    job.components = options.grey ? 1 : 3;
    job.colourSpace = options.grey ? JCS_GRAYSCALE : JCS_RGB;
    job.configure = [&options](jpeg_compress_struct& c) {
        jpeg_set_quality(&c, options.quality, TRUE);
        // Only luma gets factors: chroma keeps the library's 1x1, so 2x2 halves the colour in both
        // directions. A grey file has no chroma to reduce.
        if (!options.grey) {
            c.comp_info[0].h_samp_factor = options.hSamp;
            c.comp_info[0].v_samp_factor = options.vSamp;
        }
        if (options.progressive) jpeg_simple_progression(&c);
    };
    job.scanline = [&p, &options](int y, std::uint8_t* row) {
        for (int x = 0; x < p.width(); ++x) {
            const Colour col = p.pixel(x, y);
            if (options.grey) {
                // Green stands for the whole pixel, so a coloured picture gives its green channel,
                // not its mean.
                row[x] = std::uint8_t(greenOf(col));
            } else {
                row[x * 3] = std::uint8_t(redOf(col));
                row[x * 3 + 1] = std::uint8_t(greenOf(col));
                row[x * 3 + 2] = std::uint8_t(blueOf(col));
            }
        }
    };
    return CompressJpeg(job);
}

Bytes MakeCmykJpeg(int width, int height, bool ycck) {
    JpegCompression job;
    job.width = width;
    job.height = height;
    job.components = 4;
    job.colourSpace = JCS_CMYK;
    // The rows are CMYK in both cases; with ycck the library converts them as it compresses.
    job.configure = [ycck](jpeg_compress_struct& c) { jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK); };
    job.scanline = [width](int y, std::uint8_t* row) {
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 4; ++k) row[x * 4 + k] = std::uint8_t((x * 7 + y * 3 + k * 50) & 255);
    };
    return CompressJpeg(job);
}

Picture ReferenceJpegDecode(const Bytes& jpeg) {
    // The standard error handler ends the process on a fatal error, so the bytes must be a
    // decodable JPEG.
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
        // Taken before the read below, which advances output_scanline.
        const int y = int(d.output_scanline);
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&d, &r, 1);
        for (int x = 0; x < p.width(); ++x) p.setPixel(x, y, rgbColour(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]));
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return p;
}

std::filesystem::path TempDir::file(const std::string& name, const Bytes& content) const {
    const auto p = path() / name;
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

Bytes WithExifOrientation(const Bytes& jpeg, int orientation) {
    const Bytes tiff = {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                        static_cast<std::uint8_t>(orientation), 0, 0, 0, 0, 0, 0, 0};
    Bytes app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // The length counts its own two bytes but not the marker: 10 + 26 bytes less 2 is 34, stored
    // high byte first as 0, 34.
    app1[2] = static_cast<std::uint8_t>((app1.size() - 2) >> 8);
    app1[3] = static_cast<std::uint8_t>((app1.size() - 2) & 0xFF);
    Bytes out = jpeg;
    out.insert(out.begin() + 2, app1.begin(), app1.end());  // after the SOI
    return out;
}

}  // namespace vz::test
