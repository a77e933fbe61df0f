/*
 * Turns one source picture into a C64 colour screen by handing it to ConvertInColour, then draws
 * the result back as pixels. The codes, colour RAM, registers and character set are stored first,
 * and both colour views are drawn from those stored bytes. The grey views are then derived from
 * the finished colour views, so that order must stay.
 */
#include "look/colour/colour_screen.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "look/colour/c64_palette.h"

namespace vz::look::colour {

namespace {

// Plain mean of the three channels, rounded down: Pepto's blue (53, 40, 121) gives 214 / 3 = 71,
// while a grey keeps its value.
int greyOfColour(Colour c) { return (redOf(c) + greenOf(c) + blueOf(c)) / 3; }

// `out` is the glyph's top left pixel and `stride` the target's width in pixels, not bytes.
void drawGlyph(Colour* out, int stride, const Glyph& g, std::uint8_t ram, const Registers& r, ColourLook mode,
               const C64Palette& palette) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) out[y * stride + x] = ColourOf(palette[PixelColour(g, x, y, ram, r, mode)]);
}

}  // namespace

std::vector<std::uint8_t> FrameColourOf(const Workspace& ws, int f) {
    const Sample* grey = ws.frame(f);
    // Without stored colour the grey sample is repeated in all three channels, so callers get RGB
    // either way.
    if (const std::uint8_t* rgb = ws.colourFrames.colourOf(f, grey)) return {rgb, rgb + kColourFrameBytes};
    std::vector<std::uint8_t> out(kColourFrameBytes);
    for (int i = 0; i < kFrameSamples; ++i) out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = grey[i];
    return out;
}

std::vector<std::uint8_t> CodebookColours(const ScreenBytes& codes, const ScreenBytes& colourRam, ColourLook mode) {
    std::vector<std::array<int, 16>> counts(256);
    for (int n = 0; n < 1000; ++n) ++counts[codes[n]][colourRam[n] & 15];
    // 9 is 8 + 1: from 8 up PixelColour reads bit pairs, and the low three bits pick white. In
    // hires 1 is white itself.
    std::vector<std::uint8_t> out(256, mode == ColourLook::Multicolour ? 9 : 1);
    for (int g = 0; g < 256; ++g) {
        // On a tie max_element returns the first, so the lowest colour number wins.
        const auto most = std::max_element(counts[g].begin(), counts[g].end());
        if (*most > 0) out[g] = static_cast<std::uint8_t>(most - counts[g].begin());
    }
    return out;
}

void ComputeColourScreen(const C64ScreenInputs& in, const Settings& s, C64Screen& out,
                         const std::function<ColourClip()>& greyScreen) {
    const ColourLook mode = s.look.colour;
    const C64Palette& palette = PaletteColours(s.look.palette);
    // A source taken in without its colour is seen in grey.
    std::vector<std::uint8_t> grey;
    // `grey` must outlive the conversion, since `rgb` may point into it.
    if (in.sourceColour.size() < std::size_t(kFrameSamples) * 3) {
        grey.resize(std::size_t(kFrameSamples) * 3);
        for (int i = 0; i < kFrameSamples; ++i) grey[3 * i] = grey[3 * i + 1] = grey[3 * i + 2] = in.source[i];
    }
    const std::uint8_t* rgb = grey.empty() ? in.sourceColour.data() : grey.data();
    // A nearly grey picture begins from the grey look's screen: its characters,
    // trained on the grey cells' dither, serve such a picture better.
    std::optional<ColourClip> start;
    // NearlyGrey is tested last, and the grey screen is made only if it holds.
    if (mode == ColourLook::Multicolour && greyScreen && NearlyGrey(rgb)) start = greyScreen();
    // CodebookLimit is the highest character number, hence + 1: a limit of 255 asks for 256
    // characters.
    const ColourClip clip = ConvertInColour({rgb}, mode, s.look.palette, s.CodebookLimit + 1, start ? &*start : nullptr);
    const Registers& r = clip.registers;
    out.registers = {r.d021, r.d022, r.d023};
    out.codes = clip.codes[0];
    out.colourRam = clip.colourRam[0];
    // Characters the clip lacks stay zero and show as plain $D021 in the codebook.
    out.charset.fill(0);
    for (int g = 0; g < int(clip.glyphs.size()) && g < 256; ++g)
        std::copy(clip.glyphs[g].begin(), clip.glyphs[g].end(), out.charset.begin() + 8 * g);
    const auto glyph = [&](int g) {
        Glyph b{};
        std::copy_n(out.charset.begin() + 8 * g, 8, b.begin());
        return b;
    };
    out.viewColour.assign(kFrameSamples, 0);
    // Cell 41 is row 1, column 1, so it starts 8 lines down and 8 pixels in.
    for (int n = 0; n < 1000; ++n)
        drawGlyph(out.viewColour.data() + (n / 40) * 8 * kFrameWidth + (n % 40) * 8, kFrameWidth, glyph(out.codes[n]),
                  out.colourRam[n], r, mode, palette);
    const std::vector<std::uint8_t> rams = CodebookColours(out.codes, out.colourRam, mode);
    out.codebook8x8Colour.assign(128 * 128, 0);
    for (int g = 0; g < 256; ++g)
        drawGlyph(out.codebook8x8Colour.data() + (g / 16) * 8 * 128 + (g % 16) * 8, 128, glyph(g), rams[g], r, mode,
                  palette);
    for (int i = 0; i < kFrameSamples; ++i) out.view[i] = static_cast<Sample>(greyOfColour(out.viewColour[i]));
    for (int i = 0; i < 128 * 128; ++i)
        out.codebook8x8[i] = static_cast<Sample>(greyOfColour(out.codebook8x8Colour[i]));
}

std::string SharedColoursText(const std::array<std::uint8_t, 3>& registers, ColourLook mode) {
    std::string text = "$D021 = " + ColourNumberText(registers[0]);
    if (mode == ColourLook::Multicolour)
        text += ", $D022 = " + ColourNumberText(registers[1]) + ", $D023 = " + ColourNumberText(registers[2]);
    return text;
}

}  // namespace vz::look::colour
