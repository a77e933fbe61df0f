// The player built into a program of the developer's own: that program calls
// vz_init once and vz_next_frame from its own raster interrupt; every
// picture is shown exactly, in order, at the rate, without tearing.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "c64/prg/animation_program.h"
#include "c64/prg/assembler.h"
#include "c64/prg/memory_map.h"
#include "prg_test_support.h"

namespace vz::c64 {
namespace {

using enum Op;
using enum Mode;

constexpr std::uint16_t kHost = 0xC000;  // the developer's program

// SEI, the KERNAL's timer interrupt off, vz_init, a raster interrupt at line
// 251 that calls vz_next_frame, then an idle loop.
std::vector<std::uint8_t> hostProgram(const AnimationProgram& p) {
    Assembler a(kHost);
    const Label interrupt = a.newLabel(), idle = a.newLabel();
    a.emit(SEI);
    a.store(kCia1Interrupts, 0x7F);
    a.emit(LDA, Absolute, kCia1Interrupts);
    a.emit(JSR, Absolute, p.initAddress);
    a.emitLow(LDA, interrupt);
    a.emit(STA, Absolute, kIrqVector);
    a.emitHigh(LDA, interrupt);
    a.emit(STA, Absolute, kIrqVector + 1);
    a.store(kVicRaster, kVerticalBlankLine);
    a.store(kVicIrqLatch, 0x0F);
    a.store(kVicIrqEnable, 0x01);
    a.emit(CLI);
    a.bind(idle);
    a.emit(JMP, Absolute, idle);
    a.bind(interrupt);
    a.saveRegisters();
    a.store(kVicIrqLatch, 0x01);
    a.emit(JSR, Absolute, p.nextFrameAddress);
    a.restoreRegisters();
    a.emit(RTI);
    return a.finish();
}

using prgtest::Clip;

// Forth, then back towards the first (the wrap changes no more).
Clip randomClip(int count, bool colours, std::uint32_t seed) {
    return prgtest::RandomClip(count, 70, colours, true, seed);
}

TEST(PlayerEntryPoints, AProgramOfItsOwnCallsInitAndNextFrame) {
    for (auto [fps, colours, ntsc] : {std::tuple{25, false, false}, std::tuple{25, true, false},
                                      std::tuple{50, false, true}, std::tuple{10, true, true}}) {
        const std::string what = std::to_string(fps) + " fps" + (colours ? " colours" : "") + (ntsc ? " NTSC" : "");
        const Clip clip = randomClip(8, colours, 3);
        PlayerOptions options;
        options.entryPoints = true;
        std::array<std::uint8_t, 2048> charset{};
        const AnimationProgram p =
            BuildAnimationProgram(charset, clip.screens, fps, CharacterMode::Multicolour, clip.colours, {}, options);
        ASSERT_FALSE(p.file.empty()) << what;
        ASSERT_TRUE(p.lateFrames.empty()) << what;
        ASSERT_NE(p.initAddress, 0) << what;
        ASSERT_NE(p.nextFrameAddress, 0) << what;

        const sim::VideoTiming timing = ntsc ? sim::kNtsc : sim::kPal;
        auto m = std::make_unique<sim::C64Machine>(timing);
        m->load(p.file);
        std::vector<std::uint8_t> host{kHost & 0xFF, kHost >> 8};
        const std::vector<std::uint8_t> code = hostProgram(p);
        host.insert(host.end(), code.begin(), code.end());
        m->load(host);
        ASSERT_FALSE(m->sys(kHost, 0)) << what;
        const std::size_t switches = 2 * clip.screens.size() + 2;
        while (m->d018Writes.size() < switches + 2) ASSERT_FALSE(m->run(100'000)) << what;
        EXPECT_TRUE(prgtest::WritesOnDisplayedLines(*m, 0).empty()) << what;
        const auto& w = m->d018Writes;
        const std::vector<int> durations = prgtest::DurationsAtRate(fps, static_cast<int>(switches) + 1, timing);
        for (std::size_t k = 0; k <= switches; ++k) {
            ASSERT_EQ(w[k].shown, clip.screens[k % clip.screens.size()]) << what << " picture " << k;
            if (colours) {
                for (int n = 0; n < 1000; ++n)
                    ASSERT_EQ(w[k + 1].colours[n], clip.colours[k % clip.screens.size()][n] & 15) << what << " " << k;
            }
            if (k >= 2) {
                EXPECT_EQ(prgtest::DisplayedFrame(w[k]) - prgtest::DisplayedFrame(w[k - 1]),
                          static_cast<std::uint64_t>(durations[k - 1]))
                    << what << " picture " << k;
            }
        }
    }
}

// Two sets: vz_next_frame shows the other set every frame.
TEST(PlayerEntryPoints, InterlacedPicturesAlternateEveryFrame) {
    const Clip first = prgtest::RandomClip(6, 25, true, true, 11), second = prgtest::RandomClip(6, 25, false, true, 12);
    PlayerOptions options;
    options.entryPoints = true;
    options.alternate.screens = second.screens;
    std::array<std::uint8_t, 2048> charset{};
    const AnimationProgram p =
        BuildAnimationProgram(charset, first.screens, 25, CharacterMode::Multicolour, first.colours, {}, options);
    ASSERT_FALSE(p.file.empty());
    ASSERT_TRUE(p.lateFrames.empty());
    auto m = std::make_unique<sim::C64Machine>();
    m->load(p.file);
    std::vector<std::uint8_t> host{kHost & 0xFF, kHost >> 8};
    const std::vector<std::uint8_t> code = hostProgram(p);
    host.insert(host.end(), code.begin(), code.end());
    m->load(host);
    ASSERT_FALSE(m->sys(kHost, 0));
    ASSERT_FALSE(m->run(40ull * sim::kCyclesPerFrame));
    EXPECT_TRUE(prgtest::WritesOnDisplayedLines(*m, 0).empty());
    // vz_init shows picture 0's first set; from the first call on: picture 0's
    // second, then picture 1's two, picture 2's two, ... (25 fps: two frames
    // a picture).
    const std::vector<prgtest::ShownFrame> shown = prgtest::ShownFrames(*m, 2);
    ASSERT_GE(shown.size(), 30u);
    for (std::size_t f = 0; f < 30; ++f) {
        const bool secondSet = (shown[f].d018 & 0x0E) == 0x0A;
        EXPECT_EQ(secondSet, f % 2 == 0) << "frame " << f;
        const std::size_t k = (f + 1) / 2 % 6;
        EXPECT_EQ(shown[f].screen, (secondSet ? second : first).screens[k]) << "frame " << f;
        for (int n = 0; n < 1000; ++n) ASSERT_EQ(shown[f].colours[n], first.colours[k][n] & 15) << "frame " << f;
    }
}

// Entry points ask each picture to be built within one frame: a clip that
// keeps 25 fps with two frames a picture may not with one.
TEST(PlayerEntryPoints, EachPictureMustBeBuiltWithinAFrame) {
    std::mt19937 rng(9);
    std::vector<ScreenBytes> screens(4), colours(4);
    for (int f = 0; f < 4; ++f)
        for (int n = 0; n < 1000; ++n) {
            screens[f][n] = static_cast<std::uint8_t>(rng());  // every byte changes
            colours[f][n] = static_cast<std::uint8_t>(8 + (n + f) % 8);
        }
    std::array<std::uint8_t, 2048> charset{};
    PlayerOptions options;
    EXPECT_TRUE(
        BuildAnimationProgram(charset, screens, 25, CharacterMode::Multicolour, colours, {}, options).lateFrames.empty());
    options.entryPoints = true;
    EXPECT_FALSE(
        BuildAnimationProgram(charset, screens, 25, CharacterMode::Multicolour, colours, {}, options).lateFrames.empty());
}

}  // namespace
}  // namespace vz::c64
