// The player on an EasyFlash cartridge: the image read against the CRT
// description by a reader of its own, then booted in the simulated C64 with
// the cartridge in its port: every picture exact, in order, looping, at the
// rate on PAL and NTSC, never torn; a key restarts into BASIC with the
// cartridge off; a tune played once per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "c64/prg/animation_program.h"
#include "c64/prg/cartridge_records.h"
#include "c64/prg/frame_codes.h"
#include "cartridge_boot.h"
#include "prg_test_support.h"
#include "test_tunes.h"

namespace vz {
namespace {

using c64::ScreenBytes;

constexpr std::size_t kOneMebibyte = 0x100000;

using Booted = prgtest::BootedCartridge;

Booted boot(const std::vector<std::uint8_t>& crt, const sim::VideoTiming& timing = sim::kPal) {
    return prgtest::BootCartridge(crt, timing);
}

// Runs until `writes` pictures have been switched to.
void playUntil(sim::C64Machine& m, std::size_t writes) {
    while (m.d018Writes.size() < writes) ASSERT_FALSE(m.run(100'000));
}

// What the window shows from a record's place to the window's end.
std::vector<std::uint8_t> recordInRom(const prgtest::CrtRead& image, std::uint32_t at) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t n = at; n < (at / c64::kCartridgeWindow + 1) * c64::kCartridgeWindow; ++n) {
        const std::size_t bank = n / c64::kCartridgeWindow, offset = n % c64::kCartridgeWindow;
        out.push_back(image.banks.at(bank)[offset / 0x2000][offset % 0x2000]);
    }
    return out;
}

// The photo-like pan of the player tests, 255 pictures of it.
const std::vector<ScreenBytes>& longPan() {
    static const std::vector<ScreenBytes> screens = prgtest::PanScreens(255, 2, 25);
    return screens;
}

c64::AnimationProgram cartridgeOf(const std::vector<ScreenBytes>& screens, int fps, c64::PlayerOptions options = {},
                                  const std::vector<ScreenBytes>& colours = {}) {
    options.cartridge = true;
    std::array<std::uint8_t, 2048> charset{};
    for (std::size_t n = 0; n < charset.size(); ++n) charset[n] = static_cast<std::uint8_t>(n * 5);
    return c64::BuildAnimationProgram(charset, screens, fps, c64::CharacterMode::Multicolour, colours, {}, options);
}

TEST(CartridgeImage, HoldsTheClipAsTheFormatDescribes) {
    const std::vector<ScreenBytes>& screens = longPan();
    const c64::AnimationProgram p = cartridgeOf(screens, 25);
    ASSERT_FALSE(p.file.empty()) << p.framesThatFit << " fit";
    EXPECT_LE(p.file.size(), kOneMebibyte + 0x40 + 128 * 0x10);
    const prgtest::CrtRead r = prgtest::ReadCrt(p.file);
    ASSERT_EQ(r.fault, "");
    EXPECT_EQ(r.headerLength, 0x40);
    EXPECT_EQ(r.version, 0x0100);
    EXPECT_EQ(r.hardware, 32);  // EasyFlash
    EXPECT_EQ(r.exrom, 1);
    EXPECT_EQ(r.game, 0);  // ultimax at power-on: the reset vector comes from bank 0
    EXPECT_LE(r.banks.size(), 64u);
    EXPECT_EQ(static_cast<int>(r.banks.size()), p.cartridgeBanks);
    for (const auto& chip : r.chips) {
        EXPECT_EQ(chip.type, 2);
        EXPECT_EQ(chip.bytes.size(), 0x2000u);
    }
    const int reset = r.banks[0][1][0x1FFC] | (r.banks[0][1][0x1FFD] << 8);
    EXPECT_GE(reset, 0xE000);

    // Each record, read where the player finds it, turns the picture it
    // starts from into its own, whole in the window of its bank; they fill
    // several banks.
    ASSERT_EQ(p.cartridgeRecordAt.size(), screens.size());
    std::set<std::uint32_t> banks;
    const std::size_t n = screens.size();
    for (std::size_t t = 0; t < n; ++t) {
        SCOPED_TRACE(t);
        const std::uint32_t at = p.cartridgeRecordAt[t];
        EXPECT_EQ(p.recordAddress[t], 0x8000 + at % c64::kCartridgeWindow);
        prgtest::Screen screen = screens[(t + 2 * n - static_cast<std::size_t>(p.recordStep)) % n];
        const std::vector<std::uint8_t> rom = recordInRom(r, at);
        const std::optional<std::size_t> size = prgtest::ApplyRecord(rom, screen);
        ASSERT_TRUE(size.has_value()) << "the record runs past its window's end";
        if (p.recordStep == 2) {
            EXPECT_EQ(screen, screens[t]);
        }
        banks.insert(at / c64::kCartridgeWindow);
    }
    EXPECT_GT(banks.size(), 2u);
}

struct RunCase {
    const char* name;
    bool ntsc;
};

class CartridgeRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(CartridgeRun, PlaysTheLongClipExactlyAtItsRateAndLoops) {
    const std::vector<ScreenBytes>& screens = longPan();
    const c64::AnimationProgram p = cartridgeOf(screens, 25);
    ASSERT_FALSE(p.file.empty());
    EXPECT_TRUE(p.lateFrames.empty());
    EXPECT_LE(p.file.size(), kOneMebibyte + 0x40 + 128 * 0x10);
    // Under the sanitizers PAL alone: NTSC runs the same code on other timings.
    if (GetParam().ntsc && std::getenv("VZ_SANITIZED")) GTEST_SKIP() << "the NTSC row is left to the plain build";
    const sim::VideoTiming timing = GetParam().ntsc ? sim::kNtsc : sim::kPal;
    Booted b = boot(p.file, timing);
    sim::C64Machine& m = *b.machine;
    const std::size_t switches = screens.size() + 8;  // round the loop and on
    playUntil(m, switches + 1);
    const auto& w = m.d018Writes;
    EXPECT_EQ(w[0].shown, screens[0]);
    const std::vector<int> durations = prgtest::DurationsAtRate(25, static_cast<int>(switches) + 1, timing);
    for (std::size_t k = 1; k <= switches; ++k) {
        ASSERT_EQ(w[k].shown, screens[k % screens.size()]) << k;
        EXPECT_TRUE(w[k].rasterLine >= 251 || w[k].rasterLine <= 50) << k << " at line " << w[k].rasterLine;
        if (k >= 2) {
            EXPECT_EQ(w[k].frame - w[k - 1].frame, static_cast<std::uint64_t>(durations[k - 1])) << "picture " << k;
        }
    }
    const double frameRate = double(timing.clockHz) / timing.cyclesPerFrame();
    const double rate = frameRate * double(switches - 1) / double(w[switches].frame - w[1].frame);
    EXPECT_NEAR(rate, 25.0, 25.0 * 0.02);
    EXPECT_TRUE(m.peek(0x0001) == 0x35 || m.peek(0x0001) == 0x37);  // the ROMs in only while a record is unpacked
    EXPECT_EQ(b.cartridge->control, 0x07);  // 16K mode, the window on the records
}

INSTANTIATE_TEST_SUITE_P(Machines, CartridgeRun, ::testing::Values(RunCase{"Pal", false}, RunCase{"Ntsc", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Restarts into BASIC: the KERNAL's reset (which the simulated ROM cannot run) with the cartridge off.
void expectRestart(Booted& b) {
    sim::C64Machine& m = *b.machine;
    try {
        for (int n = 0; n < 100; ++n) m.run(50'000);
        FAIL() << "the key did not end the player";
    } catch (const sim::UnsupportedInstruction& e) {
        EXPECT_EQ(std::string(e.what()), "call into KERNAL ROM at " + std::to_string(sim::kKernalReset));
    }
    EXPECT_EQ(b.cartridge->control, 0x04) << "cartridge off";
    EXPECT_EQ(m.peekRam(0x0001), 0x37);
    EXPECT_EQ(m.peek(0xD01A), 0x00);
    EXPECT_EQ(m.peek(0xD418), 0);
}

TEST(CartridgeRun, AKeyRestartsIntoBasicWithTheCartridgeOff) {
    // 24 pictures: each has colours of its own (a bright row).
    const prgtest::Clip clip = prgtest::RandomClip(24, 60, true, true, 4);
    const int n = static_cast<int>(clip.screens.size());
    for (const c64::Playback playback : {c64::Playback::Loop, c64::Playback::Once, c64::Playback::PingPong}) {
        SCOPED_TRACE(static_cast<int>(playback));
        // The picture the k-th switch shows: round, or forth and back.
        const auto pictureAt = [&](std::size_t k) {
            if (playback != c64::Playback::PingPong) return k % n;
            const std::size_t at = k % (2 * n - 2);
            return at < static_cast<std::size_t>(n) ? at : 2 * n - 2 - at;
        };
        c64::PlayerOptions options;
        options.playback = playback;
        const c64::AnimationProgram p = cartridgeOf(clip.screens, 25, options, clip.colours);
        ASSERT_FALSE(p.file.empty());
        EXPECT_TRUE(p.lateFrames.empty());
        EXPECT_TRUE(p.tornColourFrames.empty());
        Booted b = boot(p.file);
        sim::C64Machine& m = *b.machine;
        // Played once, the last picture stays: the key comes after it.
        const std::size_t shown = playback == c64::Playback::Loop ? 12 : clip.screens.size() + 4;
        playUntil(m, playback == c64::Playback::Once ? clip.screens.size() : shown);
        for (std::size_t k = 0; k < std::min(shown, m.d018Writes.size()); ++k) {
            ASSERT_EQ(m.d018Writes[k].shown, clip.screens[pictureAt(k)]) << k;
            // Colour RAM is written just after the switch: the picture before's at the write.
            const std::size_t before = k > 0 ? pictureAt(k - 1) : 0;
            for (int b = 0; b < 1000; ++b)
                ASSERT_EQ(m.d018Writes[k].colours[b], clip.colours[before][b] & 15) << k << " " << b;
        }
        // Each displayed frame shows a picture in its own colours, written ahead of the beam.
        EXPECT_TRUE(prgtest::WritesOnDisplayedLines(m, 0).empty());
        for (const prgtest::ShownFrame& f : prgtest::ShownFrames(m, 1)) {
            const auto own = std::find_if(clip.colours.begin(), clip.colours.end(), [&](const prgtest::Screen& c) {
                return std::equal(c.begin(), c.end(), f.colours.begin(), [](int a, int b) { return (a & 15) == b; });
            });
            ASSERT_NE(own, clip.colours.end()) << "frame " << f.frame;
            EXPECT_EQ(f.screen, clip.screens[static_cast<std::size_t>(own - clip.colours.begin())]) << f.frame;
        }
        for (int n = 0; n < 30; ++n) m.run(20'000);
        if (playback == c64::Playback::Once) {
            EXPECT_EQ(m.d018Writes.size(), clip.screens.size());
        }
        m.holdSpace(100'000);
        expectRestart(b);
    }
}

TEST(CartridgeRun, PlaysItsTuneOncePerFrame) {
    if (!prgtest::ToolAvailable("acme")) GTEST_SKIP() << "acme is not installed (Debian package acme)";
    const auto tune = prgtest::MakeTune(prgtest::CountingTune(200), 0x1000);
    ASSERT_TRUE(tune);
    // Two thirds of the screen pan: the tune's time and the pictures' fit in the frames.
    const std::vector<ScreenBytes> screens = prgtest::PanScreens(40, 2, 16);
    c64::PlayerOptions options;
    options.tune = tune;
    const c64::AnimationProgram p = cartridgeOf(screens, 25, options);
    ASSERT_FALSE(p.file.empty());
    EXPECT_TRUE(p.lateFrames.empty());
    for (const sim::VideoTiming& timing : {sim::kPal, sim::kNtsc}) {
        Booted b = boot(p.file, timing);
        sim::C64Machine& m = *b.machine;
        while (m.interrupts == 0) ASSERT_FALSE(m.run(1000));
        prgtest::ToLineOfNextFrame(m, 200);
        EXPECT_EQ(m.peek(0xC002), 1);     // song 2
        EXPECT_EQ(m.peek(0xC003), 0x35);  // $01 as the tune was run with
        int before = prgtest::PlayCount(m);
        for (int frame = 0; frame < 120; ++frame) {
            prgtest::ToLineOfNextFrame(m, 200);
            ASSERT_EQ(prgtest::PlayCount(m), before + 1) << "frame " << frame;
            before = prgtest::PlayCount(m);
        }
        const std::vector<int> durations = prgtest::DurationsAtRate(25, static_cast<int>(m.d018Writes.size()), timing);
        for (std::size_t k = 1; k < m.d018Writes.size(); ++k) {
            ASSERT_EQ(m.d018Writes[k].shown, screens[k % screens.size()]) << k;
            if (k >= 2) {
                EXPECT_EQ(m.d018Writes[k].frame - m.d018Writes[k - 1].frame,
                          static_cast<std::uint64_t>(durations[k - 1])) << k;
            }
        }
        for (std::size_t i = 0; i < tune->data.size(); ++i)
            ASSERT_EQ(m.peekRam(static_cast<std::uint16_t>(0x1000 + i)), tune->data[i]) << i;
        m.holdSpace(100'000);
        expectRestart(b);
    }
}

TEST(CartridgeRecords, LieWholeInOneWindowEachUpToTheLastBank) {
    const std::vector<std::uint8_t> screen(1000, 1);
    // 16,000 bytes in bank 62's window; 400 more would run past its end.
    std::vector<std::vector<std::uint8_t>> records(16, screen);
    records.push_back(std::vector<std::uint8_t>(400, 2));
    records.push_back(std::vector<std::uint8_t>(1, 3));
    const auto at = c64::PlaceCartridgeRecords(records, 62);
    ASSERT_TRUE(at);
    EXPECT_EQ((*at)[1], 62 * 0x4000 + 1000u);  // one after the other
    EXPECT_EQ((*at)[15], 62 * 0x4000 + 15000u);
    EXPECT_EQ((*at)[16], 63 * 0x4000u);
    EXPECT_EQ((*at)[17], 63 * 0x4000 + 400u);
    const auto banks = c64::CartridgeRecordBanks(records, *at, 62);
    ASSERT_EQ(banks.size(), 2u);
    ASSERT_EQ(banks[0].high.size(), 0x2000u);
    EXPECT_EQ(banks[0].high[15999 - 0x2000], 1);
    EXPECT_EQ(banks[0].high[16000 - 0x2000], 0xFF);  // erased flash past the window's last record
    EXPECT_EQ(banks[1].low.size(), 401u);
    EXPECT_EQ(banks[1].low[0], 2);
    EXPECT_EQ(banks[1].low[400], 3);
    EXPECT_TRUE(banks[1].high.empty());
    // In the last bank, 17 records of 1000 bytes do not fit.
    EXPECT_FALSE(c64::PlaceCartridgeRecords(std::vector(17, screen), 63));
    EXPECT_TRUE(c64::PlaceCartridgeRecords(std::vector(16, screen), 63));
}

}  // namespace
}  // namespace vz
