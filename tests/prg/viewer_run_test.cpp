// Runs saved viewer programs in the simulated C64 and compares what the VIC
// would show with the window's C64 view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/commands/save_prg.h"
#include "prg_test_support.h"
#include "program_file_check.h"
#include "temp_folder.h"
#include "c64_screen_parts.h"
#include "file_bytes.h"

namespace vz {
namespace {

using prgtest::RenderCharacterScreen;
using prgtest::SysAddressOfBasicLine;

struct Session {
    Workspace ws;
    NullDisplay display;
    Application app{ws, display};
    test::TempFolder dir;

    Session() {
        prgtest::FillCodebook(ws, 5);
        prgtest::FillFrames(ws, 1, 1, 9);
        ws.settings.SourceLoaded = 1;
    }

    void applySettings(int hires, int twoColours, int additive, int strength) {
        ws.settings.HiresMode = hires;
        ws.settings.TwoColours = twoColours;
        ws.settings.AdditiveDither = additive;
        ws.settings.DitherStrength = strength;
        app.views.ShowCodebook8x8();  // converts the codebook
        app.views.RefreshFromSource();  // encodes and converts the picture
    }
};

struct DitherCase {
    int hires, twoColours, additive, strength;
};

class ViewerRun : public ::testing::TestWithParam<DitherCase> {};

TEST_P(ViewerRun, ShowsTheC64ViewPixelForPixelAndGivesBasicItsScreenBack) {
    const DitherCase c = GetParam();
    auto s = std::make_unique<Session>();
    s->applySettings(c.hires, c.twoColours, c.additive, c.strength);
    const std::filesystem::path file = s->dir / "view.prg";
    ASSERT_TRUE(SaveC64Program(s->app, file).ok);

    for (std::uint8_t startD018 : {std::uint8_t{0x15}, std::uint8_t{0x17}}) {
        sim::C64Machine m;
        m.poke(0xD018, startD018);
        m.poke(0x00C6, 2);  // two keys typed before RUN must not end the show
        m.keyAfterCalls = 50;
        const auto prg = test::ReadFileBytes(file);
        ASSERT_TRUE(prgtest::IsLoadableProgram(prg));
        ASSERT_EQ(m.load(prg), 0x0801);
        const auto sys = SysAddressOfBasicLine(m);
        ASSERT_TRUE(sys.has_value());
        ASSERT_EQ(*sys, 2061);

        // Start up, then look while it waits for a key.
        m.cpu.s = 0xF6;
        ASSERT_FALSE(m.sys(*sys, 0));
        ASSERT_TRUE(m.runUntilGetinCalls(10, 1'000'000));
        EXPECT_EQ(m.peek(0x00C6), 0);
        EXPECT_EQ(m.peek(0xD020), 0);
        EXPECT_EQ(m.peek(0xD018), 0xA8);
        EXPECT_EQ(m.peek(0xDD00) & 3, 3);
        EXPECT_EQ(m.peek(0xD011), 0x1B);
        const bool hires = c.hires == 1;
        EXPECT_EQ(m.peek(0xD016), hires ? 0xC8 : 0xD8);
        if (!hires) {
            EXPECT_EQ(m.peek(0xD021), 15);
            EXPECT_EQ(m.peek(0xD022), 11);
            EXPECT_EQ(m.peek(0xD023), 12);
        } else {
            EXPECT_EQ(m.peek(0xD021), 0);
        }
        for (int n = 0; n < 1000; ++n) ASSERT_EQ(m.peek(static_cast<std::uint16_t>(0xD800 + n)), hires ? 1 : 8) << n;
        EXPECT_EQ(m.peek(0xDBE8), 0);  // nothing past colour RAM's 1000 bytes
        for (int n = 0; n < 1000; ++n)
            ASSERT_EQ(m.peek(static_cast<std::uint16_t>(0x2800 + n)), s->ws.ScreenCodes[n]) << n;
        if (!hires) {
            for (int n = 0; n < 2048; ++n)
                ASSERT_EQ(m.peek(static_cast<std::uint16_t>(0x2000 + n)), C64ScreenOf(s->ws).charset[n]) << n;
        }

        const std::vector<std::uint8_t> shown = RenderCharacterScreen(m);
        int differences = 0;
        for (int n = 0; n < kFrameSamples; ++n) differences += shown[n] != C64ScreenOf(s->ws).view[n];
        EXPECT_EQ(differences, 0);

        // A key: back to BASIC with the text screen as it was.
        ASSERT_TRUE(m.run(1'000'000));
        EXPECT_EQ(m.cpu.s, 0xF6);
        EXPECT_EQ(m.peek(0xD018), startD018);
        EXPECT_EQ(m.peek(0xD016), 0xC8);
        EXPECT_EQ(m.peek(0xD011), 0x1B);
        EXPECT_EQ(m.peek(0xD020), 14);
        EXPECT_EQ(m.peek(0xD021), 6);
        EXPECT_EQ(m.peek(0xD022), 1);
        EXPECT_EQ(m.peek(0xD023), 2);
        EXPECT_EQ(m.peek(0xDD00) & 3, 3);
        EXPECT_EQ(m.printed, "\x93");  // screen cleared
    }
}

INSTANTIATE_TEST_SUITE_P(DitherSettings, ViewerRun,
                         ::testing::Values(DitherCase{0, 0, 0, 2}, DitherCase{0, 0, 1, 3}, DitherCase{0, 1, 0, 0},
                                           DitherCase{0, 0, 0, 1}, DitherCase{1, 1, 0, 2}, DitherCase{1, 1, 1, 3},
                                           DitherCase{1, 1, 0, 0}));

// The reason the viewer matches the C64 view at all: every 8x8 cell and every
// codeword tile sees the dither matrix from row 0, column 0, so a converted
// reconstruction cell equals the converted codeword it was painted from.
TEST(ViewerRun, ConvertedCellsEqualConvertedCodewords) {
    auto s = std::make_unique<Session>();
    for (const DitherCase c : {DitherCase{0, 0, 0, 3}, DitherCase{0, 0, 1, 2}, DitherCase{1, 0, 0, 2},
                               DitherCase{1, 1, 1, 1}}) {
        s->applySettings(c.hires, c.twoColours, c.additive, c.strength);
        for (int cell = 0; cell < 1000; ++cell) {
            const int code = s->ws.ScreenCodes[cell];
            const int cx = cell % 40, cy = cell / 40;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(C64ScreenOf(s->ws).view[(cy * 8 + y) * 320 + cx * 8 + x],
                              C64ScreenOf(s->ws).codebook8x8[kGeometry8x8.codewordBase(code) + y * 128 + x])
                        << cell;
        }
    }
}

}  // namespace
}  // namespace vz
