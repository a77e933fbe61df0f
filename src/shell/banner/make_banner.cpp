// Renders the window's 1030x54 banner and compresses it with libjpeg. Run at
// build time: writes the JPEG file and a C++ source holding its bytes, which
// the window decodes at start-up.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 1030;
constexpr int kHeight = 54;

struct Rgb {
    int r, g, b;
};

class Canvas {
public:
    Canvas() : pixels_(std::size_t(kWidth) * kHeight * 3) {}
    void set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        std::uint8_t* p = &pixels_[(std::size_t(y) * kWidth + x) * 3];
        p[0] = std::uint8_t(c.r);
        p[1] = std::uint8_t(c.g);
        p[2] = std::uint8_t(c.b);
    }
    const std::uint8_t* row(int y) const { return &pixels_[std::size_t(y) * kWidth * 3]; }

private:
    std::vector<std::uint8_t> pixels_;
};

// 5x7 glyphs, rows top to bottom, bit 4 the leftmost pixel.
struct Glyph {
    char c;
    std::uint8_t rows[7];
};
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};

const Glyph* glyphOf(char c) {
    for (const Glyph& g : kFont)
        if (g.c == c) return &g;
    return nullptr;  // space and anything else: blank
}

// Draws `text` with each font pixel as a scale x scale square; colour by row.
template <typename ColourAt>
void drawText(Canvas& canvas, int x0, int y0, int scale, std::string_view text, ColourAt colourAt) {
    for (std::size_t n = 0; n < text.size(); ++n) {
        const Glyph* g = glyphOf(text[n]);
        if (!g) continue;
        const int gx = x0 + int(n) * 6 * scale;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (g->rows[r] & (0x10 >> c))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            canvas.set(gx + c * scale + dx, y0 + r * scale + dy, colourAt(r * scale + dy));
    }
}

Canvas render() {
    Canvas canvas;
    // Deep blue background darkening to the right, with a lighter rule at the bottom.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int t = x * 40 / kWidth;
            Rgb c{53 - t, 40 - t / 2, 121 - t};
            if (y >= kHeight - 3) c = {108, 94, 181};
            canvas.set(x, y, c);
        }
    // Title with a dark drop shadow, light blue fading to white at the top.
    const std::string_view title = "VE ZOZU";
    drawText(canvas, 12 + 3, 4 + 3, 6, title, [](int) { return Rgb{16, 10, 48}; });
    drawText(canvas, 12, 4, 6, title, [](int dy) {
        const int k = dy * 255 / 42;
        return Rgb{255 - k * 147 / 255, 255 - k * 161 / 255, 255 - k * 74 / 255};
    });
    drawText(canvas, 300, 10, 2, "C64 VECTOR QUANTISER", [](int) { return Rgb{200, 200, 230}; });
    drawText(canvas, 300, 30, 2, "8X8 . 16X16 . 24X21", [](int) { return Rgb{149, 149, 180}; });
    // A grey ramp reduced to the four C64 grey levels by 4x4 ordered dither,
    // in double-width pixels like a multicolour character screen.
    constexpr int kDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    constexpr int kLevels[4] = {0, 68, 108, 149};
    const int left = 640, right = 1018, top = 8, bottom = 44;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; x += 2) {
            const int grey = (x - left) * 149 / (right - left - 2);
            const int d = kDither[(y - top) & 3][((x - left) / 2) & 3];
            int lower = 0;
            while (lower < 2 && grey >= kLevels[lower + 1]) ++lower;
            const int span = kLevels[lower + 1] - kLevels[lower];
            const int best = (grey - kLevels[lower]) * 16 > d * span ? lower + 1 : lower;
            const int v = kLevels[best];
            canvas.set(x, y, {v, v, v});
            canvas.set(x + 1, y, {v, v, v});
        }
    return canvas;
}

std::vector<std::uint8_t> compress(const Canvas& canvas) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(canvas.row(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_banner <banner.jpg> <banner_jpeg.cpp>\n";
        return 2;
    }
    const std::vector<std::uint8_t> jpeg = compress(render());
    std::ofstream(argv[1], std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());

    std::ofstream src(argv[2]);
    src << "// Generated by make_banner; do not edit.\n#include \"shell/banner.h\"\n\n"
           "namespace vz::shell {\nnamespace {\nconstexpr std::uint8_t kBannerJpeg[] = {";
    for (std::size_t i = 0; i < jpeg.size(); ++i) src << (i % 16 == 0 ? "\n    " : " ") << int(jpeg[i]) << ',';
    src << "\n};\n}  // namespace\n\nstd::span<const std::uint8_t> BannerJpeg() { return kBannerJpeg; }\n\n"
           "}  // namespace vz::shell\n";
    if (!src) {
        std::cerr << "make_banner: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
