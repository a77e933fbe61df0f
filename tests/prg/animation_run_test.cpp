// Plays saved animations in the simulated C64: the pictures must appear in
// order, each switch in the lower border, at the chosen rate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/commands/save_prg.h"
#include "c64/charset.h"
#include "c64/prg/animation_program.h"
#include "encoding/encode_frame.h"
#include "prg_test_support.h"
#include "program_file_check.h"
#include "temp_folder.h"
#include "c64_screen_parts.h"
#include "file_bytes.h"

namespace vz {
namespace {

using prgtest::Screen;

struct Clip {
    Workspace ws;
    NullDisplay display;
    Application app{ws, display};
    test::TempFolder dir;
    std::filesystem::path file = dir / "anim.prg";

    Clip(int frames, bool noise, int firstFrame = 1) {
        prgtest::FillCodebook(ws, 21);
        if (noise)
            prgtest::FillNoiseFrames(ws, firstFrame, frames, 4);
        else
            prgtest::FillFrames(ws, firstFrame, frames, 4);
        ws.settings.SourceFrame = firstFrame;
        ws.settings.SourceFrameOffset = (firstFrame - 1) * kFrameSlotSize;
        ws.settings.FrameCount = frames;
        ws.settings.SourceLoaded = 1;
        app.views.ShowCodebook8x8();
        app.views.RefreshFromSource();
    }

    std::vector<Screen> expectedScreens() { return prgtest::EncodedTrainingFrames(ws); }
};

struct PlayCase {
    int frames, fps;
    bool noise;
};

class AnimationRun : public ::testing::TestWithParam<PlayCase> {};

TEST_P(AnimationRun, ShowsTheFramesInOrderInTheBorderAtTheRate) {
    const PlayCase c = GetParam();
    auto clip = std::make_unique<Clip>(c.frames, c.noise);
    const std::vector<Sample> destBefore = clip->ws.DestImage;
    const auto codesBefore = clip->ws.ScreenCodes;
    ASSERT_TRUE(SaveC64Animation(clip->app, clip->file, c.fps).ok);
    EXPECT_EQ(clip->ws.DestImage, destBefore);
    EXPECT_EQ(clip->ws.ScreenCodes, codesBefore);
    const std::vector<Screen> expected = clip->expectedScreens();
    ASSERT_EQ(static_cast<int>(expected.size()), c.frames);

    sim::C64Machine m;
    m.keyAfterCalls = ~0ull;
    const auto prg = test::ReadFileBytes(clip->file);
    ASSERT_TRUE(prgtest::IsLoadableProgram(prg));
    m.load(prg);
    const auto sys = prgtest::SysAddressOfBasicLine(m);
    ASSERT_TRUE(sys.has_value());
    ASSERT_FALSE(m.sys(*sys, 0));
    const std::size_t switches = 2 * c.frames + 3;
    while (m.d018Writes.size() < switches + 1) ASSERT_FALSE(m.run(50'000));

    // Set-up shows screen 0 with picture 0 at once.
    ASSERT_GE(m.d018Writes.size(), 1u);
    EXPECT_EQ(m.d018Writes[0].value, 0xA8);
    EXPECT_EQ(m.d018Writes[0].shown, expected[0]);
    EXPECT_EQ(m.peek(0xD016), 0xD8);
    EXPECT_EQ(m.peek(0xD021), 15);
    // BASIC and KERNAL ROM out while playing, and I/O too while a picture is unpacked.
    EXPECT_TRUE(m.peek(0x0001) == 0x35 || m.peek(0x0001) == 0x34) << int(m.peek(0x0001));
    EXPECT_EQ(m.peek(0xD01A), 0x01);  // frames counted by the raster interrupt
    for (int n = 0; n < 2048; ++n) ASSERT_EQ(m.peek(static_cast<std::uint16_t>(0x2000 + n)), C64ScreenOf(clip->ws).charset[n]);

    const std::vector<int> durations = prgtest::DurationsAtRate(c.fps, static_cast<int>(switches) + 1);
    for (std::size_t k = 1; k <= switches; ++k) {
        const sim::D018Write& w = m.d018Writes[k];
        EXPECT_EQ(w.value, k % 2 ? 0xB8 : 0xA8) << k;
        EXPECT_EQ(w.shown, expected[k % c.frames]) << "switch " << k;
        // Lower border, or the top border before the first character row is
        // fetched (line 51 with the player's $D011 = $1B): no tearing.
        EXPECT_TRUE(w.rasterLine >= 251 || w.rasterLine <= 50) << k << " at line " << w.rasterLine;
        if (k >= 2) {
            EXPECT_EQ(w.frame - m.d018Writes[k - 1].frame, static_cast<std::uint64_t>(durations[k - 1])) << k;
        }
    }

    // A key: everything back, the ROMs in again, the KERNAL's interrupt on.
    const std::uint64_t pressed = m.cycles();
    m.holdSpace(100'000);
    ASSERT_TRUE(m.run(2'000'000));
    EXPECT_GE(m.cycles() - pressed, 100'000u);  // it waited for the key to come up
    EXPECT_EQ(m.peek(0x0001), 0x37);
    EXPECT_EQ(m.peek(0xD01A), 0x00);
    EXPECT_EQ(m.peek(0xDC0D), 0x81);
    EXPECT_EQ(m.peek(0xD018), 0x15);
    EXPECT_EQ(m.peek(0xD016), 0xC8);
    EXPECT_EQ(m.peek(0xD020), 14);
    EXPECT_EQ(m.peek(0xD021), 6);
    EXPECT_EQ(m.printed, "\x93");
}

INSTANTIATE_TEST_SUITE_P(Clips, AnimationRun,
                         ::testing::Values(PlayCase{1, 25, false}, PlayCase{2, 50, false}, PlayCase{5, 25, false},
                                           PlayCase{6, 30, false}, PlayCase{7, 1, false}, PlayCase{4, 17, false},
                                           PlayCase{40, 12, true}, PlayCase{12, 50, true}));

TEST(AnimationRun, NoiseClipReachesUnderBasicRom) {
    // 40 pictures of noise need ~40 KB: the records run past $A000.
    auto clip = std::make_unique<Clip>(40, true);
    ASSERT_TRUE(SaveC64Animation(clip->app, clip->file, 25).ok);
    EXPECT_GT(test::ReadFileBytes(clip->file).size(), 0xA000u - 0x0801u + 2u);
}

TEST(AnimationRun, TrainingFramesStopAtTheLastSlot) {
    // SourceFrame 254 with 5 frames: only 254..256 exist.
    auto clip = std::make_unique<Clip>(3, false, 254);
    clip->ws.settings.FrameCount = 5;
    ASSERT_TRUE(SaveC64Animation(clip->app, clip->file, 25).ok);
    EXPECT_EQ(clip->expectedScreens().size(), 3u);
    sim::C64Machine m;
    m.keyAfterCalls = ~0ull;
    const auto prg = test::ReadFileBytes(clip->file);
    ASSERT_TRUE(prgtest::IsLoadableProgram(prg));
    m.load(prg);
    ASSERT_FALSE(m.sys(2061, 0));
    while (m.d018Writes.size() < 5) ASSERT_FALSE(m.run(50'000));
    const auto expected = clip->expectedScreens();
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(m.d018Writes[k].shown, expected[k % 3]) << k;
}

}  // namespace
}  // namespace vz

namespace vz::c64 {
namespace {

// 256 pictures (the most a frame index byte counts), one byte apart each: the
// player wraps from the last to the first without a hiccup.
TEST(AnimationRun, WrapsAfter256Pictures) {
    std::vector<ScreenBytes> screens(256);
    for (int f = 0; f < 256; ++f) {
        screens[f].fill(0);
        screens[f][f * 3] = static_cast<std::uint8_t>(f + 1);
    }
    std::array<std::uint8_t, 2048> charset{};
    const AnimationProgram p = BuildAnimationProgram(charset, screens, 50, CharacterMode::Multicolour);
    ASSERT_TRUE(vz::prgtest::IsLoadableProgram(p.file));
    sim::C64Machine m;
    m.keyAfterCalls = ~0ull;
    m.load(p.file);
    ASSERT_FALSE(m.sys(2061, 0));
    while (m.d018Writes.size() < 260) ASSERT_FALSE(m.run(100'000));
    for (std::size_t k = 0; k < 260; ++k) ASSERT_EQ(m.d018Writes[k].shown, screens[k % 256]) << k;
    const std::vector<int> durations = prgtest::DurationsAtRate(50, 260);
    for (std::size_t k = 2; k < 260; ++k)
        EXPECT_EQ(m.d018Writes[k].frame - m.d018Writes[k - 1].frame, static_cast<std::uint64_t>(durations[k - 1])) << k;
}

// The registers the player sets for the whole clip: the classic greys by
// default, any other choice as given; the colour-RAM fill too, and nothing else
// of the file moves (the code's size does not depend on the colours).
struct SharedCase {
    const char* name;
    SharedColours shared;
};

void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

class PlayerSharedColours : public ::testing::TestWithParam<SharedCase> {};

TEST_P(PlayerSharedColours, SetsTheClipsRegistersAndColourRam) {
    const SharedColours shared = GetParam().shared;
    std::vector<ScreenBytes> screens(3);
    for (int f = 0; f < 3; ++f) screens[f].fill(static_cast<std::uint8_t>(f));
    std::array<std::uint8_t, 2048> charset{};
    const AnimationProgram p = BuildAnimationProgram(charset, screens, 25, CharacterMode::Multicolour, {}, shared);
    const AnimationProgram classic = BuildAnimationProgram(charset, screens, 25, CharacterMode::Multicolour);
    ASSERT_TRUE(vz::prgtest::IsLoadableProgram(p.file));
    ASSERT_EQ(p.file.size(), classic.file.size());
    EXPECT_EQ(p.recordAddress, classic.recordAddress);
    EXPECT_EQ(p.file == classic.file, shared == SharedColours{});

    sim::C64Machine m;
    m.keyAfterCalls = ~0ull;
    m.load(p.file);
    ASSERT_FALSE(m.sys(2061, 0));
    while (m.d018Writes.size() < 4) ASSERT_FALSE(m.run(50'000));
    EXPECT_EQ(m.peek(0xD021) & 15, shared.background0);
    EXPECT_EQ(m.peek(0xD022) & 15, shared.background1);
    EXPECT_EQ(m.peek(0xD023) & 15, shared.background2);
    for (int n = 0; n < 1000; ++n) ASSERT_EQ(m.peek(static_cast<std::uint16_t>(0xD800 + n)) & 15, shared.colourRam) << n;
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(m.d018Writes[k].shown, screens[k % 3]) << k;
}

INSTANTIATE_TEST_SUITE_P(Greys, PlayerSharedColours,
                         ::testing::Values(SharedCase{"Classic", SharedColours{}},
                                           SharedCase{"WhiteInsteadOfBlack", SharedColours{15, 11, 12, 9}},
                                           SharedCase{"WhiteInsteadOfLightGrey", SharedColours{1, 11, 12, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vz::c64
