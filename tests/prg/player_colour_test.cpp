// Per-picture colour RAM: written in step with the picture, ahead of the beam.
#include <gtest/gtest.h>

#include <memory>

#include "c64/prg/animation_program.h"
#include "prg_test_support.h"

namespace vz::c64 {
namespace {

// Every character changes from picture to picture, or (not everywhere) the top 300.
std::vector<ScreenBytes> movingScreens(int count, bool everywhere = true) {
    std::vector<ScreenBytes> s(count);
    for (int f = 0; f < count; ++f)
        for (int n = 0; n < 1000; ++n)
            s[f][n] = static_cast<std::uint8_t>((n + (everywhere || n < 300 ? 3 * f : 0)) % 97);
    return s;
}

// Diagonal colour bands moving one step a picture (multicolour bit set);
// `everywhere` changes every byte, else only the lower half.
std::vector<ScreenBytes> movingColours(int count, bool everywhere) {
    std::vector<ScreenBytes> c(count);
    for (int f = 0; f < count; ++f)
        for (int n = 0; n < 1000; ++n) {
            const bool moves = everywhere || n >= 500;
            c[f][n] = static_cast<std::uint8_t>(8 + (n / 40 + n % 40 + (moves ? f : 0)) % 8);
        }
    return c;
}

struct ColourCase {
    int count, fps;
    bool everywhere;
    VideoStandards standards;  // checked for, and the machine it runs on
};

class PlayerColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(PlayerColours, ColourRamFollowsThePictureWithoutTearing) {
    const ColourCase c = GetParam();
    const auto screens = movingScreens(c.count, c.everywhere);
    const auto colours = movingColours(c.count, c.everywhere);
    std::array<std::uint8_t, 2048> charset{};
    PlayerOptions options;
    options.standards = c.standards;
    const AnimationProgram p =
        BuildAnimationProgram(charset, screens, c.fps, CharacterMode::Multicolour, colours, {}, options);
    ASSERT_FALSE(p.file.empty());
    EXPECT_TRUE(p.lateFrames.empty());
    EXPECT_TRUE(p.tornColourFrames.empty());

    const sim::VideoTiming timing = c.standards == VideoStandards::Ntsc ? sim::kNtsc : sim::kPal;
    const std::vector<int> durations = prgtest::DurationsAtRate(c.fps, 2 * c.count + 2, timing);
    auto m = std::make_unique<sim::C64Machine>(timing);
    m->load(p.file);
    ASSERT_FALSE(m->sys(2061, 0));
    const std::size_t switches = 2 * c.count + 1;
    while (m->d018Writes.size() < switches + 2) ASSERT_FALSE(m->run(100'000));
    const auto& w = m->d018Writes;
    // Colour writes made while picture k was switched in.
    std::size_t next = 0;
    while (next < m->colourWrites.size() && m->colourWrites[next].frame < w[1].frame) ++next;
    std::size_t checked = 0;
    for (std::size_t k = 1; k <= switches; ++k) {
        EXPECT_EQ(w[k].shown, screens[k % c.count]) << k;
        // Up to this switch, colour RAM still shows the picture before.
        for (int n = 0; n < 1000; ++n)
            ASSERT_EQ(w[k].colours[n], colours[(k - 1) % c.count][n] & 15) << "switch " << k << " byte " << n;
        // Each write lands after the last line of the picture before, and
        // before its character row is fetched for the new one.
        for (; next < m->colourWrites.size() && m->colourWrites[next].frame <= w[k + 1].frame &&
               (m->colourWrites[next].frame < w[k + 1].frame || m->colourWrites[next].rasterLine < w[k + 1].rasterLine);
             ++next, ++checked) {
            const sim::ColourWrite& cw = m->colourWrites[next];
            const int rowFetch = 51 + 8 * (cw.offset / 40);
            const bool sameFrame = cw.frame == w[k].frame && cw.rasterLine >= 251;
            const bool nextFrameInTime = cw.frame == w[k].frame + 1 && cw.rasterLine < rowFetch;
            ASSERT_TRUE(sameFrame || nextFrameInTime)
                << "switch " << k << " byte " << cw.offset << " written at line " << cw.rasterLine;
        }
        if (k >= 2) {
            EXPECT_EQ(w[k].frame - w[k - 1].frame, static_cast<std::uint64_t>(durations[k - 1])) << k;
        }
    }
    if (c.count > 1) {
        EXPECT_GE(checked, switches * (c.everywhere ? 1000u : 500u));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerColours,
                         ::testing::Values(ColourCase{6, 25, true, VideoStandards::Pal},
                                           ColourCase{5, 25, false, VideoStandards::Pal},
                                           ColourCase{4, 50, false, VideoStandards::Pal},
                                           ColourCase{1, 25, true, VideoStandards::Pal},
                                           ColourCase{2, 10, true, VideoStandards::Pal},
                                           ColourCase{5, 25, false, VideoStandards::Ntsc},
                                           ColourCase{4, 50, false, VideoStandards::Ntsc},
                                           ColourCase{4, 30, false, VideoStandards::Both},
                                           ColourCase{1, 25, true, VideoStandards::Ntsc}));

// NTSC leaves the interrupt fewer lines before the picture: colours that PAL
// writes in time may not be, and then both standards (the default) refuse them.
TEST(PlayerColours, NtscsShorterBorderIsCheckedUnlessOnlyPalIsAskedFor) {
    const auto screens = movingScreens(6);
    const auto colours = movingColours(6, true);
    std::array<std::uint8_t, 2048> charset{};
    for (auto [standards, torn] : {std::pair{VideoStandards::Pal, false}, std::pair{VideoStandards::Ntsc, true},
                                   std::pair{VideoStandards::Both, true}}) {
        PlayerOptions options;
        options.standards = standards;
        const AnimationProgram p =
            BuildAnimationProgram(charset, screens, 25, CharacterMode::Multicolour, colours, {}, options);
        EXPECT_EQ(!p.tornColourFrames.empty(), torn) << static_cast<int>(standards);
    }
}

TEST(PlayerColours, WithoutColoursColourRamKeepsTheViewersFill) {
    const auto screens = movingScreens(4);
    std::array<std::uint8_t, 2048> charset{};
    for (CharacterMode mode : {CharacterMode::Multicolour, CharacterMode::Hires}) {
        const AnimationProgram p = BuildAnimationProgram(charset, screens, 25, mode);
        auto m = std::make_unique<sim::C64Machine>();
        m->load(p.file);
        ASSERT_FALSE(m->sys(2061, 0));
        while (m->d018Writes.size() < 10) ASSERT_FALSE(m->run(100'000));
        const std::uint8_t fill = mode == CharacterMode::Hires ? 1 : 8;
        for (const auto& w : m->d018Writes)
            for (std::uint8_t v : w.colours) ASSERT_EQ(v, fill);
    }
}

TEST(PlayerColours, ColourChangesTheBeamWouldOvertakeAreNamed) {
    // One colour change every fourth byte: a run each, slower than the beam.
    const auto screens = movingScreens(3);
    std::vector<ScreenBytes> colours(3);
    for (int f = 0; f < 3; ++f)
        for (int n = 0; n < 1000; ++n) colours[f][n] = static_cast<std::uint8_t>(n % 4 == 0 ? 8 + (f + n) % 8 : 9);
    std::array<std::uint8_t, 2048> charset{};
    const AnimationProgram p = BuildAnimationProgram(charset, screens, 10, CharacterMode::Multicolour, colours);
    EXPECT_EQ(p.tornColourFrames, (std::vector<int>{0, 1, 2}));
    EXPECT_THROW(BuildAnimationProgram(charset, screens, 10, CharacterMode::Multicolour,
                                       std::vector<ScreenBytes>(2)),
                 std::invalid_argument);
}

}  // namespace
}  // namespace vz::c64
