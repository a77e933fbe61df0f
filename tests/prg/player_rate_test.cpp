// The player's rate, picture by picture, in the cycle-counted machine (bad
// lines and the raster interrupt included), on content that changes the way
// footage does: a camera pan over a generated landscape.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "app/application.h"
#include "c64/prg/animation_program.h"
#include "c64/prg/frame_codes.h"
#include "photo_frames.h"
#include "prg_test_support.h"

namespace vz {
namespace {

using c64::ScreenBytes;

using prgtest::PanScreens;

int mostChangedBytes(const std::vector<ScreenBytes>& screens) {
    int most = 0;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const auto& before = screens[(i + screens.size() - 1) % screens.size()];
        int changed = 0;
        for (int n = 0; n < 1000; ++n) changed += before[n] != screens[i][n];
        most = std::max(most, changed);
    }
    return most;
}

// Plays `switches` pictures after the first; returns the machine.
std::unique_ptr<sim::C64Machine> play(const c64::AnimationProgram& p, std::size_t switches,
                                      const sim::VideoTiming& timing = sim::kPal) {
    auto m = std::make_unique<sim::C64Machine>(timing);
    m->load(p.file);
    EXPECT_FALSE(m->sys(2061, 0));
    while (m->d018Writes.size() < switches + 1) {
        if (m->run(100'000)) break;
    }
    return m;
}

struct RateCase {
    int fps, rows;
    bool ntsc = false;  // the machine's timing (the player is checked for both)
};

class PlayerRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(PlayerRate, EveryPictureOfAPanStaysExactlyItsTime) {
    const RateCase c = GetParam();
    const std::vector<ScreenBytes> screens = PanScreens(16, 2, c.rows);
    const int changed = mostChangedBytes(screens);
    ASSERT_GT(changed, 300);  // a real pan: most characters change
    if (c.fps == 50) {
        ASSERT_LE(changed, 700);
    }
    std::array<std::uint8_t, 2048> charset{};
    const auto p = c64::BuildAnimationProgram(charset, screens, c.fps, c64::CharacterMode::Multicolour);
    ASSERT_FALSE(p.file.empty());
    EXPECT_TRUE(p.lateFrames.empty());

    const std::size_t switches = 2 * screens.size() + 1;  // two loops and the wrap
    const sim::VideoTiming timing = c.ntsc ? sim::kNtsc : sim::kPal;
    const auto m = play(p, switches, timing);
    ASSERT_GE(m->d018Writes.size(), switches + 1);
    const auto& w = m->d018Writes;
    const std::vector<int> durations = prgtest::DurationsAtRate(c.fps, static_cast<int>(switches) + 1, timing);
    for (std::size_t k = 1; k <= switches; ++k) {
        EXPECT_EQ(w[k].shown, screens[k % screens.size()]) << k;
        EXPECT_TRUE(w[k].rasterLine >= 251 || w[k].rasterLine <= 50) << k << " at line " << w[k].rasterLine;
        if (k >= 2) {
            EXPECT_EQ(w[k].frame - w[k - 1].frame, static_cast<std::uint64_t>(durations[k - 1])) << "picture " << k;
        }
    }
    const double frameRate = double(timing.clockHz) / timing.cyclesPerFrame();
    const double rate =
        frameRate * static_cast<double>(switches - 1) / static_cast<double>(w[switches].frame - w[1].frame);
    EXPECT_NEAR(rate, c.fps, c.fps * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Rates, PlayerRate,
                         ::testing::Values(RateCase{25, 25}, RateCase{50, 20}, RateCase{30, 25}, RateCase{10, 25},
                                           RateCase{50, 12}, RateCase{25, 25, true}, RateCase{50, 12, true},
                                           RateCase{30, 25, true}, RateCase{10, 25, true}, RateCase{7, 25, true}));

TEST(PlayerRate, APanAsLongAsFitsKeepsItsRateWithRecordsUnpackedAtStart) {
    // Grain on a pan: rows never come back whole, so the records fill memory.
    std::vector<ScreenBytes> pan = PanScreens(200, 2, 25);
    std::mt19937 rng(7);
    for (ScreenBytes& s : pan)
        for (int k = 0; k < 150; ++k) s[rng() % 1000] = static_cast<std::uint8_t>(rng());
    std::array<std::uint8_t, 2048> charset{};
    const auto all = c64::BuildAnimationProgram(charset, pan, 25, c64::CharacterMode::Multicolour);
    const int fit = all.file.empty() ? all.framesThatFit : 200;
    const std::vector<ScreenBytes> screens(pan.begin(), pan.begin() + fit);
    const auto p = c64::BuildAnimationProgram(charset, screens, 25, c64::CharacterMode::Multicolour);
    ASSERT_FALSE(p.file.empty());
    EXPECT_TRUE(p.packed);  // this many reach under the I/O area and the KERNAL
    auto under = [&](std::uint32_t from, std::uint32_t to) {
        return std::any_of(p.recordAddress.begin(), p.recordAddress.end(),
                           [&](std::uint16_t a) { return a >= from && a < to; });
    };
    EXPECT_TRUE(under(0xD000, 0xE000));
    EXPECT_TRUE(under(0xE700, 0xFFFA));
    EXPECT_TRUE(p.lateFrames.empty());
    const std::size_t switches = 2 * screens.size() + 1;
    const auto m = play(p, switches);
    ASSERT_GE(m->d018Writes.size(), switches + 1);
    const std::vector<int> durations = prgtest::DurationsAtRate(25, static_cast<int>(switches) + 1);
    for (std::size_t k = 1; k <= switches; ++k) {
        ASSERT_EQ(m->d018Writes[k].shown, screens[k % screens.size()]) << k;
        if (k >= 2) {
            ASSERT_EQ(m->d018Writes[k].frame - m->d018Writes[k - 1].frame,
                      static_cast<std::uint64_t>(durations[k - 1]))
                << "picture " << k;
        }
    }
}

// A continuous pan of 150 pictures (2 pixels a picture) fits in memory as
// loaded, with nothing to unpack at start, and keeps 25 fps on both machines,
// every picture exact (a second RUN: player_rerun_test).
TEST(PlayerRate, AHundredAndFiftyPicturesOfAPanFitAndKeepTheirTime) {
    const std::vector<ScreenBytes> screens = PanScreens(150, 2, 25);
    std::array<std::uint8_t, 2048> charset{};
    const auto p = c64::BuildAnimationProgram(charset, screens, 25, c64::CharacterMode::Multicolour);
    ASSERT_FALSE(p.file.empty()) << p.framesThatFit << " fit";
    EXPECT_TRUE(p.lateFrames.empty());
    EXPECT_FALSE(p.packed);
    const std::size_t switches = screens.size() + 5;
    for (const sim::VideoTiming& timing : {sim::kPal, sim::kNtsc}) {
        const auto m = play(p, switches, timing);
        ASSERT_GE(m->d018Writes.size(), switches + 1);
        const std::vector<int> durations = prgtest::DurationsAtRate(25, static_cast<int>(switches) + 1, timing);
        for (std::size_t k = 1; k <= switches; ++k) {
            ASSERT_EQ(m->d018Writes[k].shown, screens[k % screens.size()]) << k;
            if (k >= 2) {
                ASSERT_EQ(m->d018Writes[k].frame - m->d018Writes[k - 1].frame,
                          static_cast<std::uint64_t>(durations[k - 1]))
                    << "picture " << k;
            }
        }
    }
}

// Screens that change every fourth byte to noise: a run per change, or a
// copy of each row from bytes nothing else repeats, the slowest kinds.
std::vector<ScreenBytes> scatteredScreens(int count) {
    std::mt19937 rng(11);
    ScreenBytes still;
    for (auto& b : still) b = static_cast<std::uint8_t>(rng());
    std::vector<ScreenBytes> screens(count, still);
    for (auto& s : screens)
        for (int n = 0; n < 1000; n += 4) s[n] = static_cast<std::uint8_t>(rng());
    return screens;
}

TEST(PlayerRate, PicturesTooLargeForTheRateAreNamedWithTheRateThatHolds) {
    const auto screens = scatteredScreens(6);
    std::array<std::uint8_t, 2048> charset{};
    const auto fast = c64::BuildAnimationProgram(charset, screens, 50, c64::CharacterMode::Multicolour);
    ASSERT_FALSE(fast.file.empty());
    EXPECT_EQ(fast.lateFrames, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(fast.highestRate, 25);
    // Late pictures still come in order, never torn, one frame late at most;
    // those ready in a border are shown there and then, not at the next interrupt.
    const auto m = play(fast, 12);
    int shownOnReady = 0;
    for (std::size_t k = 1; k <= 12; ++k) {
        EXPECT_EQ(m->d018Writes[k].shown, screens[k % 6]) << k;
        const int line = m->d018Writes[k].rasterLine;
        EXPECT_TRUE(line >= 251 || line <= 50) << k << " at line " << line;
        shownOnReady += line != 251;
        if (k >= 2) {
            EXPECT_LE(m->d018Writes[k].frame - m->d018Writes[k - 1].frame, 2u) << k;
        }
    }
    EXPECT_GT(shownOnReady, 0);
    // At the rate it names, every picture keeps its time.
    const auto held = c64::BuildAnimationProgram(charset, screens, fast.highestRate, c64::CharacterMode::Multicolour);
    EXPECT_TRUE(held.lateFrames.empty());
    const auto h = play(held, 12);
    for (std::size_t k = 2; k <= 12; ++k) EXPECT_EQ(h->d018Writes[k].frame - h->d018Writes[k - 1].frame, 2u) << k;
}

}  // namespace
}  // namespace vz
