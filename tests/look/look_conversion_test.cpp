// The look's conversions: what the C64 view shows is exactly the screen the
// saved files describe, in every mode; cells choose colours only where the
// C64 can show them; the defaults keep the classic conversion.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <cmath>
#include <random>

#include "app/application.h"
#include "app/c64_screen.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_colours.h"
#include "app/look_controls.h"
#include "c64/c64_conversion.h"
#include "look/c64_training.h"
#include "look/look_conversion.h"
#include "input/picture_fit.h"
#include "c64_screen_parts.h"
#include "file_bytes.h"
#include "photo_frames.h"
#include "session.h"
#include "temp_folder.h"
#include "training/block_ops.h"
#include "training/thread_team.h"

namespace vz {
namespace {

// A photo-like frame: gradients, a bright disc, fine stripes, some noise.
void fillFrame(Workspace& ws) {
    std::mt19937 rng(7);
    Sample* f = ws.sourceFrame();
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            int v = x * 200 / 320 + y / 4;
            if ((x - 220) * (x - 220) + (y - 90) * (y - 90) < 40 * 40) v = 250;
            if (y > 150 && (x / 3) % 2) v = 30;
            v += int(rng() % 17) - 8;
            f[y * kFrameWidth + x] = static_cast<Sample>(std::clamp(v, 0, 255));
        }
    // A codebook worth encoding with: the frame's own cells, evenly spread.
    std::vector<Sample> block(64);
    for (int i = 0; i < kCodewordCount; ++i) {
        const int cell = i * 1000 / 256;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) block[y * 8 + x] = f[((cell / 40) * 8 + y) * kFrameWidth + (cell % 40) * 8 + x];
        storeBlockInCodebook(ws.codebook(BlockKind::Char8x8), BlockKind::Char8x8, i, block.data());
    }
    ws.settings.SourceLoaded = 1;
}

struct Session : test::Session<> {
    Session() { fillFrame(ws); }
    void look(const LookSettings& l, int hires = 0, int twoColours = 0) {
        ws.settings.HiresMode = hires;
        ws.settings.TwoColours = twoColours;
        SetLook(app, l);
        app.views.ShowCodebook8x8();
        app.views.RefreshFromSource();
    }
};

// An independent reading of the three files: each cell shows its character's
// bits, bit pair 11 (hires: a set bit) in the cell's colour-RAM colour.
std::vector<int> screenOfFiles(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& charset,
                               const std::vector<std::uint8_t>& colours, bool multicolour,
                               const std::array<int, 3>& fixed = {149, 68, 108}) {
    auto grey = [](int colour) {
        switch (colour & 15) {
            case 0: return 0;
            case 1: return 255;
            case 11: return 68;
            case 12: return 108;
            case 15: return 149;
            default: return -1;
        }
    };
    std::vector<int> out(kFrameSamples);
    for (int n = 0; n < 1000; ++n)
        for (int r = 0; r < 8; ++r) {
            const int bits = charset[frame[n] * 8 + r];
            for (int x = 0; x < 8; ++x) {
                int g;
                if (multicolour && colours[n] & 8) {
                    const int pair = (bits >> (6 - 2 * (x / 2))) & 3;
                    g = pair == 3 ? grey(colours[n] & 7) : fixed[pair];
                } else if (multicolour) {
                    // A hires cell among multicolour ones: bit 0 shows $D021.
                    g = (bits & (0x80 >> x)) ? grey(colours[n] & 7) : fixed[0];
                } else {
                    g = (bits & (0x80 >> x)) ? grey(colours[n]) : 0;
                }
                out[((n / 40) * 8 + r) * kFrameWidth + (n % 40) * 8 + x] = g;
            }
        }
    return out;
}

struct LookCase {
    const char* name;
    LookSettings look;
    int hires, twoColours;
};

LookSettings with(DitherKind d, TrainIn t, CellColours c, SharedGreys g = SharedGreys::Classic) {
    LookSettings l;
    l.dither = d;
    l.trainIn = t;
    l.cellColours = c;
    l.greys = g;
    return l;
}

class LookScreen : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookScreen, TheSavedFilesDescribeExactlyTheC64View) {
    const LookCase c = GetParam();
    auto s = std::make_unique<Session>();
    s->look(c.look, c.hires, c.twoColours);
    const std::vector<Sample> view = C64ViewOf(s->ws);
    test::TempFolder dir;
    ASSERT_TRUE(SaveC64VQFrame(s->app, dir / "f.vqframe").ok);
    ASSERT_TRUE(SaveC64Codebook(s->app, dir / "c.vqcodebook").ok);
    ASSERT_TRUE(SaveC64Colours(s->app, dir / "c.vqcolours").ok);
    const auto frame = test::ReadFileBytes(dir / "f.vqframe"), colours = test::ReadFileBytes(dir / "c.vqcolours");
    ASSERT_EQ(frame.size(), 1000u);
    ASSERT_EQ(colours.size(), 1000u);
    std::vector<std::uint8_t> charset = test::ReadFileBytes(dir / "c.vqcodebook");
    if (c.hires == 1) {  // the hires set the programs pack: one bit per pixel, set for the foreground
        charset.assign(2048, 0);
        for (int i = 0; i < 256; ++i)
            for (int r = 0; r < 8; ++r)
                for (int x = 0; x < 8; ++x)
                    if (C64ScreenOf(s->ws).codebook8x8[kGeometry8x8.codewordBase(i) + r * 128 + x] >= 128)
                        charset[i * 8 + r] |= std::uint8_t(0x80 >> x);
    }
    // Bit pairs 00, 01, 10 show $D021-$D023, which the viewer sets to the
    // greys the conversion chose.
    const std::array<int, 4>& greys = C64ScreenOf(s->ws).greys;
    const std::vector<int> shown = screenOfFiles(frame, charset, colours, c.hires == 0, {greys[0], greys[1], greys[2]});
    int differences = 0;
    for (int i = 0; i < kFrameSamples; ++i) differences += shown[i] != view[i];
    EXPECT_EQ(differences, 0);
    // The files describe the view that is shown, not a recomputation of it.
    EXPECT_EQ(C64ViewOf(s->ws), view);

    const bool chooses = c.look.cellColours == CellColours::BlackWhite;
    std::set<int> seen(colours.begin(), colours.end());
    const bool chosenGreys = c.look.greys == SharedGreys::PerPicture;
    if (chosenGreys) {
        EXPECT_NE(greys, kClassicGreys) << "the bright disc wants white";
    } else {
        EXPECT_EQ(greys, kClassicGreys);
    }
    if (c.hires == 0) {
        for (int v : seen) EXPECT_TRUE(v == 8 || ((chooses || chosenGreys) && v == 9)) << v;
        if (chosenGreys) {
            EXPECT_EQ(seen.size(), 1u) << "one colour-RAM value for all cells";
        }
    } else {
        for (int v : seen) EXPECT_TRUE(v == 1 || (chooses && (v == 0 || v == 11 || v == 12 || v == 15))) << v;
    }
    // Characters trained in C64 greys can use the white of bright cells.
    if (chooses && c.look.trainIn == TrainIn::C64) {
        EXPECT_GT(seen.size(), 1u) << "the bright disc wants white";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Looks, LookScreen,
    ::testing::Values(
        LookCase{"BayerGrey", with(DitherKind::Bayer, TrainIn::Grey, CellColours::Black), 0, 0},
        LookCase{"FloydGreyColours", with(DitherKind::FloydSteinberg, TrainIn::Grey, CellColours::BlackWhite), 0, 0},
        LookCase{"ClassicColours", with(DitherKind::Classic, TrainIn::Grey, CellColours::BlackWhite), 0, 0},
        LookCase{"BlueNoiseC64", with(DitherKind::BlueNoise, TrainIn::C64, CellColours::Black), 0, 0},
        LookCase{"AtkinsonC64Colours", with(DitherKind::Atkinson, TrainIn::C64, CellColours::BlackWhite), 0, 0},
        LookCase{"ClassicC64", with(DitherKind::Classic, TrainIn::C64, CellColours::Black), 0, 0},
        LookCase{"HiresBayerC64", with(DitherKind::Bayer, TrainIn::C64, CellColours::Black), 1, 1},
        LookCase{"HiresC64Colours", with(DitherKind::FloydSteinberg, TrainIn::C64, CellColours::BlackWhite), 1, 1},
        LookCase{"HiresGreyColours", with(DitherKind::BlueNoise, TrainIn::Grey, CellColours::BlackWhite), 1, 1},
        LookCase{"BlueNoiseC64ChosenGreys",
                 with(DitherKind::BlueNoise, TrainIn::C64, CellColours::Black, SharedGreys::PerPicture), 0, 0},
        LookCase{"FloydGreyChosenGreys",
                 with(DitherKind::FloydSteinberg, TrainIn::Grey, CellColours::Black, SharedGreys::PerPicture), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Characters trained in C64 greys: the packed set holds exactly the characters
// the view shows, cell by cell.
TEST(LookScreen, TrainedCharactersAreTheViewsCells) {
    auto s = std::make_unique<Session>();
    s->look(lookOfPreset(LookPreset::BestGreys));
    for (int n = 0; n < 1000; ++n) {
        const int base = kGeometry8x8.codewordBase(C64ScreenOf(s->ws).codes[n]);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(C64ScreenOf(s->ws).view[((n / 40) * 8 + y) * kFrameWidth + (n % 40) * 8 + x],
                          C64ScreenOf(s->ws).codebook8x8[base + y * 128 + x]) << n;
    }
}

// What the eye sees: after a 3x3 box blur the presets come closer to the
// source than the classic conversion.
double blurredError(const Workspace& ws) {
    auto blur = [](const Sample* p, int x, int y) {
        int s = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                s += p[std::clamp(y + dy, 0, kFrameHeight - 1) * kFrameWidth + std::clamp(x + dx, 0, kFrameWidth - 1)];
        return s / 9.0;
    };
    double e = 0;
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const double d = blur(ws.c64.screen.view.data(), x, y) - blur(ws.sourceFrame(), x, y);
            e += d * d;
        }
    return e;
}

TEST(LookScreen, PresetsBeatTheClassicConversionInTheEye) {
    auto s = std::make_unique<Session>();
    s->look(LookSettings{});
    const double classic = blurredError(s->ws);
    s->look(lookOfPreset(LookPreset::BestGreys));
    const double greys = blurredError(s->ws);
    s->look(lookOfPreset(LookPreset::Best));
    const double best = blurredError(s->ws);
    // The four-grey preset chooses its greys per picture, and can come out
    // ahead of "Best look": each beats the classic conversion.
    EXPECT_LT(greys, classic);
    EXPECT_LT(best, classic);
}

// The training shares one picture's work among threads: the screen is the same
// on one thread as on four.
TEST(LookScreen, OnePictureIsTheSameOnAnyNumberOfThreads) {
    for (const LookPreset preset : {LookPreset::Best, LookPreset::BestGreys, LookPreset::BestInterlaced}) {
        std::array<std::unique_ptr<Session>, 2> runs;
        for (int k = 0; k < 2; ++k) {
            ForceThreads(k == 0 ? 1 : 4);
            runs[k] = std::make_unique<Session>();
            runs[k]->look(lookOfPreset(preset));
        }
        ForceThreads(0);
        EXPECT_TRUE(C64ScreenOf(runs[0]->ws) == C64ScreenOf(runs[1]->ws)) << int(preset);
    }
}

// Each cell chooses black or white itself: bright cells show white even where
// no dither would put black, and a cell whose source stays well below white
// never shows a white pixel.
TEST(LookScreen, WhiteOnlyWhereTheSourceIsBright) {
    auto s = std::make_unique<Session>();
    Sample* f = s->ws.sourceFrame();
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
            f[y * kFrameWidth + x] = static_cast<Sample>(x < 160 ? 20 + (x * 7 + y * 3) % 130 : 215);
    s->look(lookOfPreset(LookPreset::Best));
    int whiteRight = 0;
    const SamplePlane& view = C64ScreenOf(s->ws).view;
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const int v = view[y * kFrameWidth + x];
            if (x < 152) {
                ASSERT_NE(v, 255) << x << "," << y;
            }
            if (x >= 168) whiteRight += v == 255;
        }
    EXPECT_GT(whiteRight, 0);
}

// A bright flat area (a sky) in hires cells: their dots between light grey
// and white repeat every 3 pixels across the cells, so the eye's 3x3 blur of
// light leaves next to no texture (a Bayer-ordered start left a deviation of
// over 5 greys).
TEST(LookScreen, BrightFlatAreasKeepNoTextureAfterTheBlur) {
    auto s = std::make_unique<Session>();
    std::fill_n(s->ws.sourceFrame(), kFrameSamples, Sample(220));
    s->look(lookOfPreset(LookPreset::Best));
    const SamplePlane& view = C64ScreenOf(s->ws).view;
    double sum = 0, squares = 0, n = 0;
    for (int y = 1; y + 1 < kFrameHeight; ++y)
        for (int x = 1; x + 1 < kFrameWidth; ++x) {
            double light = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) light += std::pow(view[(y + dy) * kFrameWidth + x + dx] / 255.0, 2.2);
            const double seen = 255 * std::pow(light / 9, 1 / 2.2);
            sum += seen, squares += seen * seen, n += 1;
        }
    const double mean = sum / n;
    EXPECT_LT(std::sqrt(squares / n - mean * mean), 2.0);
    EXPECT_NEAR(mean, 220, 8);
}

TEST(LookScreen, DefaultLookIsTheClassicConversion) {
    auto a = std::make_unique<Session>();
    auto b = std::make_unique<Session>();
    a->look(LookSettings{});
    b->app.views.ShowCodebook8x8();
    b->app.views.RefreshFromSource();
    EXPECT_TRUE(LookSettings{}.convertsAsClassic());
    EXPECT_EQ(C64ViewOf(a->ws), C64ViewOf(b->ws));
    std::vector<Sample> classic(kFrameSamples);
    ConvertToC64(a->ws.DestImage.data(), classic.data(), kFrameWidth, kFrameHeight, &a->ws.Dither4x4[0][0], 4,
                 DitherSettings{});
    EXPECT_EQ(C64ViewOf(a->ws), classic);
}

TEST(StretchLevels, MapsThePercentilesOntoTheRange) {
    Picture p(100, 100);
    for (int i = 0; i < 10000; ++i) p.pixels()[i] = greyColour(60 + (i % 100));  // 60..159
    StretchLevels(p, 149);
    int low = 255, high = 0;
    for (Colour c : p.pixels()) low = std::min(low, redOf(c)), high = std::max(high, redOf(c));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 149);
    Picture flat(10, 10);
    for (Colour& c : flat.pixels()) c = greyColour(77);
    StretchLevels(flat, 149);  // nothing to stretch
    EXPECT_EQ(redOf(flat.pixel(3, 3)), 77);
}

}  // namespace
}  // namespace vz

namespace vz {
namespace {

// The animation of a look: one screen and (with cell colours) one colour-RAM
// screen per training frame; characters trained in C64 greys come with their
// own set, which shows each frame close to its source.
TEST(LookAnimation, GivesEveryFrameItsScreenAndColours) {
    auto s = std::make_unique<Session>();
    for (int f = 2; f <= 3; ++f)
        for (int i = 0; i < kFrameSamples; ++i)
            s->ws.frame(f)[i] = static_cast<Sample>(std::min(255, s->ws.sourceFrame()[i] + 20 * (f - 1)));
    s->ws.settings.FrameCount = 3;

    s->look(lookOfPreset(LookPreset::Best));
    const look::Animation trained = look::AnimationOf(s->ws, C64ScreenOf(s->ws), {});
    ASSERT_TRUE(trained.ownCharset);
    ASSERT_EQ(trained.screens.size(), 3u);
    ASSERT_EQ(trained.colours.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const std::vector<std::uint8_t> screen(trained.screens[k].begin(), trained.screens[k].end());
        const std::vector<std::uint8_t> colours(trained.colours[k].begin(), trained.colours[k].end());
        const std::vector<int> shown =
            screenOfFiles(screen, std::vector<std::uint8_t>(trained.charset.begin(), trained.charset.end()), colours, true);
        // What the eye sees of it, 3x3 box means, is near the frame's own.
        const Sample* frame = s->ws.frame(1 + int(k));
        double error = 0;
        for (int y = 1; y + 1 < kFrameHeight; ++y)
            for (int x = 1; x + 1 < kFrameWidth; ++x) {
                double d = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int i = (y + dy) * kFrameWidth + x + dx;
                        d += shown[i] - frame[i];
                    }
                error += (d / 9) * (d / 9);
            }
        EXPECT_LT(std::sqrt(error / kFrameSamples), 16.0) << k;
        // Black or white, in a multicolour cell or a hires one among them.
        for (std::uint8_t c : trained.colours[k]) ASSERT_TRUE(c == 8 || c == 9 || c == 0 || c == 1);
    }

    // Grey-trained characters keep the grey encode's screens; only colours are added.
    s->look(with(DitherKind::Bayer, TrainIn::Grey, CellColours::BlackWhite));
    std::vector<ScreenBytes> screens(3);
    for (int k = 0; k < 3; ++k) screens[k].fill(static_cast<std::uint8_t>(k));
    const look::Animation grey = look::AnimationOf(s->ws, C64ScreenOf(s->ws), screens);
    EXPECT_FALSE(grey.ownCharset);
    EXPECT_EQ(grey.screens, screens);
    EXPECT_EQ(grey.colours.size(), 3u);

    // Without cell colours the player keeps today's colour RAM.
    s->look(lookOfPreset(LookPreset::BestGreys));
    EXPECT_TRUE(look::AnimationOf(s->ws, C64ScreenOf(s->ws), {}).colours.empty());
}

// A clip whose frames are matched in runs on several threads, each run's
// matcher carrying what it saw from frame to frame: the same screens and
// colours on one thread as on four, each frame's as if matched alone.
TEST(LookAnimation, AClipIsTheSameOnAnyNumberOfThreads) {
    constexpr int kFrames = 20;  // more than one run of frames
    auto s = std::make_unique<Session>();
    test::FillGrainyDiscsFrames(s->ws, kFrames);
    s->ws.settings.FrameCount = kFrames;
    s->look(lookOfPreset(LookPreset::Best));
    std::array<look::Animation, 2> runs;
    for (int k = 0; k < 2; ++k) {
        ForceThreads(k == 0 ? 1 : 4);
        runs[k] = look::AnimationOf(s->ws, C64ScreenOf(s->ws), {}, look::GreysOfPlayer::Chosen);
    }
    ForceThreads(0);
    ASSERT_EQ(runs[0].screens.size(), std::size_t(kFrames));
    EXPECT_EQ(runs[0].charset, runs[1].charset);
    EXPECT_EQ(runs[0].screens, runs[1].screens);
    EXPECT_EQ(runs[0].colours, runs[1].colours);

    const look::CharacterModel model = look::ModelFor(s->ws.settings, runs[0].greys);
    std::vector<look::GreyFrame> frames, reduced;
    for (int k = 0; k < kFrames; ++k) {
        const Sample* f = s->ws.trainingFrame(k);
        const std::vector<Sample> r = look::ReduceForTraining(f, s->ws.settings, runs[0].greys, &s->ws.Dither4x4[0][0]);
        frames.emplace_back(f, f + kFrameSamples);
        reduced.emplace_back(r.begin(), r.end());
    }
    const std::vector<look::Character> chars =
        look::TrainC64Characters(frames, reduced, model, s->ws.settings.CodebookLimit + 1);
    for (int k = 0; k < kFrames; ++k) {
        const std::vector<look::CellChoice> alone = look::MatchC64Cells(frames[k], reduced[k], chars, model);
        for (int n = 0; n < 1000; ++n) {
            ASSERT_EQ(runs[0].screens[k][n], alone[n].character) << k << " " << n;
            ASSERT_EQ(runs[0].colours[k][n], look::ColourRamOf(chars[alone[n].character], alone[n].variable, model))
                << k << " " << n;
        }
    }
}

// The greys of a clip: the classic four for a player that sets only those,
// else one choice for the whole clip; the grey-trained set is packed again in
// the player's greys when the view's differ.
TEST(LookAnimation, TheClipIsMadeInThePlayersGreys) {
    auto s = std::make_unique<Session>();
    s->look(lookOfPreset(LookPreset::BestGreys));
    ASSERT_NE(C64ScreenOf(s->ws).greys, kClassicGreys);
    EXPECT_EQ(look::AnimationOf(s->ws, C64ScreenOf(s->ws), {}, look::GreysOfPlayer::Classic).greys, kClassicGreys);
    EXPECT_EQ(look::AnimationOf(s->ws, C64ScreenOf(s->ws), {}, look::GreysOfPlayer::Chosen).greys, C64ScreenOf(s->ws).greys);

    s->look(with(DitherKind::Bayer, TrainIn::Grey, CellColours::Black, SharedGreys::PerPicture));
    ASSERT_NE(C64ScreenOf(s->ws).greys, kClassicGreys);
    const look::Animation classic = look::AnimationOf(s->ws, C64ScreenOf(s->ws), {ScreenBytes{}}, look::GreysOfPlayer::Classic);
    ASSERT_TRUE(classic.ownCharset);
    // Character 0 packed from codeword 0 reduced in the classic greys.
    Settings plain = s->ws.settings;
    std::vector<Sample> tile(64), reduced(64);
    const int base = kGeometry8x8.codewordBase(0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile[y * 8 + x] = s->ws.codebook(BlockKind::Char8x8)[base + y * 128 + x];
    look::ReducePicture(tile.data(), reduced.data(), 8, 8, plain, &s->ws.Dither4x4[0][0], 4);
    for (int r = 0; r < 8; ++r) {
        int byte = 0;
        for (int p = 0; p < 4; ++p) {
            const int level = reduced[r * 8 + 2 * p];
            const int code = level == 149 ? 0 : level == 68 ? 1 : level == 108 ? 2 : 3;
            byte |= code << (6 - 2 * p);
        }
        EXPECT_EQ(classic.charset[r], byte) << r;
    }
    const look::Animation chosen = look::AnimationOf(s->ws, C64ScreenOf(s->ws), {ScreenBytes{}}, look::GreysOfPlayer::Chosen);
    EXPECT_FALSE(chosen.ownCharset);  // the converted codebook is already in the clip's greys
}

}  // namespace
}  // namespace vz

#include "app/commands/open_bitmap.h"
#include "workspace/bmp_file.h"

namespace vz {
namespace {

// A change of fit opens the last picture again; when it is gone, the frame
// stays and the failure names the file.
TEST(LookFit, ReopensTheLastPictureAndSaysWhenItCannot) {
    auto s = std::make_unique<Session>();
    test::TempFolder dir;
    Picture wide(640, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) wide.setPixel(x, y, greyColour(x < 320 ? 200 : 40));
    ASSERT_TRUE(WriteBmp(wide, dir / "wide.bmp").ok);
    ASSERT_TRUE(OpenBitmap(s->app, dir / "wide.bmp").ok);
    EXPECT_EQ(s->ws.sourceFrame()[100 * kFrameWidth + 300], 200);  // cut: the left half only

    ASSERT_TRUE(SetFit(s->app, FitKind::Contain).ok);
    EXPECT_EQ(s->ws.sourceFrame()[20 * kFrameWidth + 160], 0);     // a black bar
    EXPECT_EQ(s->ws.sourceFrame()[100 * kFrameWidth + 300], 40);   // the right half, scaled in

    const std::vector<Sample> before(s->ws.sourceFrame(), s->ws.sourceFrame() + kFrameSamples);
    std::filesystem::remove(dir / "wide.bmp");
    const Status st = SetFit(s->app, FitKind::Cover);
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.message.find("wide.bmp"), std::string::npos);
    EXPECT_EQ(s->ws.settings.look.fit, FitKind::Cover);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s->ws.sourceFrame()));
}

}  // namespace
}  // namespace vz
