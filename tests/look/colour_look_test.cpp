// The colour looks: the palettes as published, each frame's colour kept
// beside its grey, and a screen that shows exactly what its character set,
// codes, colour RAM and shared colours describe.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "app/application.h"
#include "app/c64_screen.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/save_c64.h"
#include "app/look_controls.h"
#include "look/colour/c64_palette.h"
#include "look/colour/colour_screen.h"
#include "look/colour/colour_space.h"
#include "look/colour/colour_training.h"
#include "look/colour/shared_colours.h"
#include "look/look_conversion.h"
#include "training/thread_team.h"
#include "input/grey_capture.h"
#include "photo_frames.h"
#include "workspace/bmp_file.h"
#include "temp_folder.h"

namespace vz {
namespace {

using look::colour::Glyph;

// The published tables, as "#RRGGBB" in colour-number order.
struct PublishedPalette {
    PaletteKind kind;
    std::array<const char*, 16> hex;
};
const PublishedPalette kPublished[] = {
    {PaletteKind::Pepto,
     {"#000000", "#FFFFFF", "#68372B", "#70A4B2", "#6F3D86", "#588D43", "#352879", "#B8C76F", "#6F4F25", "#433900",
      "#9A6759", "#444444", "#6C6C6C", "#9AD284", "#6C5EB5", "#959595"}},
    {PaletteKind::Colodore,
     {"#000000", "#FFFFFF", "#813338", "#75CEC8", "#8E3C97", "#56AC4D", "#2E2C9B", "#EDF171", "#8E5029", "#553800",
      "#C46C71", "#4A4A4A", "#7B7B7B", "#A9FF9F", "#706DEB", "#B2B2B2"}},
};

TEST(C64Palette, NamesTheRegisters) {
    EXPECT_EQ(look::colour::SharedColoursText({6, 14, 1}, ColourLook::Multicolour),
              "$D021 = 6 (blue), $D022 = 14 (light blue), $D023 = 1 (white)");
    EXPECT_EQ(look::colour::SharedColoursText({11, 0, 0}, ColourLook::Hires), "$D021 = 11 (dark grey)");
}

TEST(C64Palette, HoldsThePublishedValues) {
    for (const PublishedPalette& p : kPublished)
        for (int c = 0; c < 16; ++c) {
            const look::Rgb& rgb = look::PaletteColours(p.kind)[c];
            char text[8];
            std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.r, rgb.g, rgb.b);
            EXPECT_STREQ(text, p.hex[c]) << "colour " << c;
        }
    // Pepto's greys are those of the grey looks.
    for (const auto& [colour, grey] : {std::pair{11, 68}, {12, 108}, {15, 149}})
        EXPECT_EQ(look::kPepto[colour], (look::Rgb{std::uint8_t(grey), std::uint8_t(grey), std::uint8_t(grey)}));
}

// Red, green and blue bands over a grey ramp.
Picture colourPicture() {
    Picture p(kFrameWidth, kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const int g = x * 255 / kFrameWidth;
            p.setPixel(x, y, y < 50 ? rgbColour(200, 40, 30) : y < 100 ? rgbColour(40, 180, 60)
                             : y < 150 ? rgbColour(50, 40, 170) : greyColour(g));
        }
    return p;
}

struct Notices final : Display {
    void pictureChanged(PictureId) override {}
    void progressChanged(int) override {}
    void statusMessage(const std::string& text) override { said.push_back(text); }
    std::vector<std::string> said;
};

struct Session {
    std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
    Notices display;
    Application app{*ws, display};
    test::TempFolder folder;

    void open(FitKind fit) {
        const auto file = folder.path() / "colour.bmp";
        ASSERT_TRUE(WriteBmp(colourPicture(), file));
        LookSettings look = ws->settings.look;
        look.fit = fit;
        ASSERT_TRUE(SetLook(app, look));
        ASSERT_TRUE(OpenBitmap(app, file));
    }
};

TEST(ColourFrames, KeepEachLoadedFrameInColourWhileItsGreyStays) {
    for (const FitKind fit : {FitKind::Cut, FitKind::Cover}) {
        Session s;
        s.open(fit);
        const std::vector<std::uint8_t> rgb = look::colour::FrameColourOf(*s.ws, 1);
        EXPECT_EQ(rgb[0], 200);  // top-left: red
        EXPECT_EQ(rgb[1], 40);
        EXPECT_EQ(rgb[2], 30);
        // The grey frame is the grey of the colour, as ever.
        EXPECT_EQ(s.ws->frame(1)[0], (200 + 40 + 30) / 3);
        // A copy keeps it; a frame written in grey alone is seen in grey.
        const Workspace copy = *s.ws;
        EXPECT_EQ(look::colour::FrameColourOf(copy, 1), rgb);
        s.ws->frame(1)[0] = 77;
        const std::vector<std::uint8_t> grey = look::colour::FrameColourOf(*s.ws, 1);
        EXPECT_EQ(grey[0], 77);
        EXPECT_EQ(grey[1], 77);
        EXPECT_EQ(grey[3], grey[4]);
    }
}

// Every pixel of the view is the colour its cell's character, colour RAM and
// the shared colours give it, in the palette's RGB.
void expectViewShowsTheScreen(const C64Screen& shown, ColourLook mode, PaletteKind palette) {
    const look::colour::Registers r{shown.registers[0], shown.registers[1], shown.registers[2]};
    for (int n = 0; n < 1000; ++n) {
        Glyph g{};
        std::copy_n(shown.charset.begin() + 8 * shown.codes[n], 8, g.begin());
        if (mode == ColourLook::Hires) {
            ASSERT_LT(shown.colourRam[n], 16);
        }
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int c = look::colour::PixelColour(g, x, y, shown.colourRam[n], r, mode);
                ASSERT_EQ(shown.viewColour[((n / 40) * 8 + y) * kFrameWidth + (n % 40) * 8 + x],
                          look::ColourOf(look::PaletteColours(palette)[c]))
                    << "cell " << n;
            }
    }
}

// A start that already is the picture stays as it is: matching and
// polishing in colour cannot come nearer.
TEST(ColourStart, AScreenThatIsThePictureStandsAsItIs) {
    look::colour::ColourClip start;
    start.registers = {15, 11, 12};
    std::mt19937 rng(3);
    start.glyphs.resize(256);
    for (Glyph& g : start.glyphs)
        for (auto& row : g) row = std::uint8_t(rng());
    start.codes.resize(1);
    start.colourRam.resize(1);
    for (int n = 0; n < 1000; ++n) {
        start.codes[0][n] = std::uint8_t(rng());
        start.colourRam[0][n] = std::uint8_t(8 + rng() % 2);
    }
    const auto picture = [](const look::colour::ColourClip& c) {
        std::vector<std::uint8_t> rgb(kColourFrameBytes);
        for (int i = 0; i < kFrameSamples; ++i) {
            const int x = i % kFrameWidth, y = i / kFrameWidth, n = (y / 8) * 40 + x / 8;
            const auto& p = look::kPepto[look::colour::PixelColour(
                c.glyphs[c.codes[0][n]], x % 8, y % 8, c.colourRam[0][n], c.registers, ColourLook::Multicolour)];
            rgb[3 * i] = p.r, rgb[3 * i + 1] = p.g, rgb[3 * i + 2] = p.b;
        }
        return rgb;
    };
    const std::vector<std::uint8_t> rgb = picture(start);
    EXPECT_TRUE(look::colour::NearlyGrey(rgb.data()));
    const look::colour::ColourClip got =
        look::colour::ConvertInColour({rgb.data()}, ColourLook::Multicolour, PaletteKind::Pepto, 256, &start);
    EXPECT_EQ(got.registers, start.registers);
    EXPECT_EQ(picture(got), rgb);
}

// A grey picture's one-frame clip is the picture's own screen (which began
// from the grey best look's), as the player and the source show it.
TEST(ColourStart, AOneFrameClipIsThePicturesScreen) {
    auto ws = std::make_unique<Workspace>();
    NullDisplay display;
    Application app(*ws, display);
    const Picture photo = test::ColourPhotoLike(kFrameWidth, kFrameHeight, 4);
    for (int i = 0; i < kFrameSamples; ++i)
        ws->frame(1)[i] = Sample(greyOf(photo.pixel(i % kFrameWidth, i / kFrameWidth)));
    ws->settings.SourceLoaded = 1;
    ASSERT_TRUE(SetLookPreset(app, LookPreset::Colour));
    const C64Screen& shown = C64ScreenOf(*ws);
    const look::Animation clip = look::AnimationOf(*ws, shown, {}, look::GreysOfPlayer::Chosen);
    ASSERT_EQ(clip.screens.size(), 1u);
    EXPECT_EQ(clip.charset, shown.charset);
    EXPECT_EQ(clip.screens[0], shown.codes);
    EXPECT_EQ(clip.colours[0], shown.colourRam);
    EXPECT_EQ(clip.registers, std::optional(shown.registers));
}

TEST(ColourStart, OnlyANearlyGreyPictureIsNearlyGrey) {
    struct Case {
        std::uint8_t r, g, b;
        bool grey;
    };
    for (const Case c : {Case{90, 90, 90, true}, Case{200, 201, 199, true}, Case{120, 100, 90, false},
                         Case{40, 40, 90, false}}) {
        std::vector<std::uint8_t> rgb(kColourFrameBytes);
        for (int i = 0; i < kFrameSamples; ++i) rgb[3 * i] = c.r, rgb[3 * i + 1] = c.g, rgb[3 * i + 2] = c.b;
        EXPECT_EQ(look::colour::NearlyGrey(rgb.data()), c.grey) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

struct ColourCase {
    const char* name;
    LookPreset preset;
    PaletteKind palette;
};

class ColourLookScreen : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourLookScreen, ShowsItsFilesInThePaletteAndTheBandsInTheirColours) {
    Session s;
    s.open(FitKind::Cut);
    LookSettings look = lookOfPreset(GetParam().preset);
    look.palette = GetParam().palette;
    ASSERT_TRUE(SetLook(s.app, look));
    s.app.views.ConvertPictureToC64();
    const C64Screen shown = C64ScreenOf(*s.ws);
    ASSERT_TRUE(shown.inColour());
    expectViewShowsTheScreen(shown, look.colour, look.palette);
    // The red band shows a quarter more red than green or blue, the blue band more blue.
    const auto mean = [&](int y0) {
        std::array<long long, 3> sum{};
        for (int y = y0; y < y0 + 40; ++y)
            for (int x = 0; x < kFrameWidth; ++x) {
                const Colour c = shown.viewColour[y * kFrameWidth + x];
                sum[0] += redOf(c), sum[1] += greenOf(c), sum[2] += blueOf(c);
            }
        return sum;
    };
    const auto red = mean(5), blue = mean(105);
    EXPECT_GT(red[0], 5 * std::max(red[1], red[2]) / 4);
    EXPECT_GT(blue[2], 5 * std::max(blue[0], blue[1]) / 4);
    // The grey view is the colour view's grey; the same inputs give the same screen.
    const Colour c = shown.viewColour[0];
    EXPECT_EQ(shown.view[0], (redOf(c) + greenOf(c) + blueOf(c)) / 3);
    s.ws->c64.computed = false;
    EXPECT_EQ(C64ScreenOf(*s.ws), shown);
    // "Save C64 Codebook" says the shared registers a program must set.
    s.display.said.clear();
    ASSERT_TRUE(SaveC64Codebook(s.app, s.folder.path() / "set.vqcodebook"));
    ASSERT_EQ(s.display.said.size(), 1u);
    const std::string registers = look::colour::SharedColoursText(shown.registers, look.colour);
    EXPECT_NE(s.display.said[0].find(registers), std::string::npos) << s.display.said[0];
    EXPECT_EQ(registers.find("$D022") != std::string::npos, look.colour == ColourLook::Multicolour) << registers;
    // The grey looks keep no colour.
    ASSERT_TRUE(SetLookPreset(s.app, LookPreset::Best));
    s.app.views.ConvertPictureToC64();
    EXPECT_FALSE(C64ScreenOf(*s.ws).inColour());
}

// A flat colour no C64 colour shows, halfway in light between orange and
// light red (two colours colour RAM cannot give): seen pixel pair by pixel
// pair it is nearest one of them alone, but a dither of the two shows it,
// so both take shared registers.
TEST(ColourRegisters, AFlatMixOfTwoSharedOnlyColoursTakesBoth) {
    const auto& pepto = look::kPepto;
    const auto halfway = [](std::uint8_t a, std::uint8_t b) {
        const float light = (look::colour::LinearOfByte(a) + look::colour::LinearOfByte(b)) / 2;
        int v = 0;
        while (v < 255 && look::colour::LinearOfByte(v + 1) <= light) ++v;
        return std::uint8_t(v);
    };
    const look::Rgb mix{halfway(pepto[8].r, pepto[10].r), halfway(pepto[8].g, pepto[10].g),
                                halfway(pepto[8].b, pepto[10].b)};
    std::vector<std::uint8_t> rgb(std::size_t(kFrameSamples) * 3);
    for (int i = 0; i < kFrameSamples; ++i) rgb[3 * i] = mix.r, rgb[3 * i + 1] = mix.g, rgb[3 * i + 2] = mix.b;
    const look::colour::Registers r =
        look::colour::ConvertInColour({rgb.data()}, ColourLook::Multicolour, PaletteKind::Pepto, 16).registers;
    const std::set<int> shared{r.d021, r.d022, r.d023};
    EXPECT_TRUE(shared.count(8) && shared.count(10)) << int(r.d021) << " " << int(r.d022) << " " << int(r.d023);
}

// A checker of pixel pairs in two colours colour RAM cannot give: judged by
// the cells dithered among their colours, only these two as shared colours
// draw it, from whatever set the search starts.
TEST(ColourRegisters, TheCellsJudgeFindsBothColoursOfAFineChecker) {
    const auto& pepto = look::kPepto;
    std::vector<std::uint8_t> rgb(std::size_t(kFrameSamples) * 3);
    for (int i = 0; i < kFrameSamples; ++i) {
        const int x = i % kFrameWidth, y = i / kFrameWidth;
        const look::Rgb& c = pepto[(x / 2 + y) % 2 ? 13 : 14];
        rgb[3 * i] = c.r, rgb[3 * i + 1] = c.g, rgb[3 * i + 2] = c.b;
    }
    std::array<look::colour::Vec3, 16> palette;
    for (int c = 0; c < 16; ++c)
        palette[c] = {look::colour::LinearOfByte(pepto[c].r), look::colour::LinearOfByte(pepto[c].g),
                      look::colour::LinearOfByte(pepto[c].b)};
    for (const look::colour::Registers start : {look::colour::Registers{0, 0, 0}, look::colour::Registers{6, 1, 2}}) {
        const look::colour::Registers r = look::colour::RegistersByCells({rgb.data()}, palette, start);
        const std::set<int> shared{r.d021, r.d022, r.d023};
        EXPECT_TRUE(shared.count(13) && shared.count(14)) << int(r.d021) << " " << int(r.d022) << " " << int(r.d023);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, ColourLookScreen,
                         ::testing::Values(ColourCase{"Multicolour", LookPreset::Colour, PaletteKind::Pepto},
                                           ColourCase{"MulticolourColodore", LookPreset::Colour, PaletteKind::Colodore},
                                           ColourCase{"Hires", LookPreset::ColourHires, PaletteKind::Pepto}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vz

namespace vz {
namespace {

// A picture's two conversions (by the mixes' shared colours and by the
// cells') run one after the other or side by side, by the cores: the screen
// is the same on any number of threads.
TEST(ColourThreads, APictureIsTheSameOnAnyNumberOfThreads) {
    for (const std::uint32_t seed : {3u, 8u}) {
        const Picture photo = test::ColourPhotoLike(kFrameWidth, kFrameHeight, seed);
        std::vector<std::uint8_t> rgb(std::size_t(kFrameSamples) * 3);
        for (int i = 0; i < kFrameSamples; ++i) {
            const Colour c = photo.pixel(i % kFrameWidth, i / kFrameWidth);
            rgb[3 * i] = std::uint8_t(redOf(c)), rgb[3 * i + 1] = std::uint8_t(greenOf(c)), rgb[3 * i + 2] = std::uint8_t(blueOf(c));
        }
        std::vector<look::colour::ColourClip> runs;
        for (const int threads : {1, 2, 4}) {
            ForceThreads(threads);
            runs.push_back(look::colour::ConvertInColour({rgb.data()}, ColourLook::Multicolour, PaletteKind::Pepto, 64));
        }
        ForceThreads(0);
        for (std::size_t k = 1; k < runs.size(); ++k) {
            EXPECT_TRUE(runs[k].registers == runs[0].registers) << seed << " " << k;
            EXPECT_EQ(runs[k].glyphs, runs[0].glyphs) << seed << " " << k;
            EXPECT_EQ(runs[k].codes, runs[0].codes) << seed << " " << k;
            EXPECT_EQ(runs[k].colourRam, runs[0].colourRam) << seed << " " << k;
        }
    }
}

}  // namespace
}  // namespace vz
