// RUN after RUN: a program ended by a key and started again on the memory
// as the first run left it (no new LOAD) plays exactly as the first time,
// and so does a third start. Packed players also show picture 0 in its own
// colours while they unpack, and a key pressed meanwhile ends them.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>

#include "c64/prg/animation_program.h"
#include "c64/prg/viewer_program.h"
#include "prg_test_support.h"

namespace vz::c64 {
namespace {

constexpr std::uint16_t kSys = 2061;
constexpr int kFps = 25;
// Held down a little longer than a picture takes, then let go.
constexpr std::uint64_t kKeyCycles = 60'000;

// Each picture changes `changes` random places to codes below `codes`; with
// colours, each colour screen changes in a band that moves down.
struct Clip {
    std::vector<ScreenBytes> screens, colours;
};

Clip randomClip(int count, int changes, int codes, bool colours, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Clip c;
    ScreenBytes s{};
    for (int n = 0; n < 1000; ++n) s[n] = static_cast<std::uint8_t>(rng() % codes);
    for (int f = 0; f < count; ++f) {
        for (int k = 0; k < changes; ++k) s[rng() % 1000] = static_cast<std::uint8_t>(rng() % codes);
        c.screens.push_back(s);
        if (!colours) continue;
        ScreenBytes col;
        for (int n = 0; n < 1000; ++n)
            col[n] = static_cast<std::uint8_t>(8 + (n / 40 == f % 25 ? f % 8 : (n % 3 == 0 ? 1 : 7)));
        c.colours.push_back(col);
    }
    return c;
}

struct RerunCase {
    const char* name;
    int count, changes, codes;
    bool colours, packed;
    // Pictures shown before the key ends the first and the second run; -1:
    // the key goes down while the packed records are unpacked.
    int firstStop, secondStop;
};

void PrintTo(const RerunCase& c, std::ostream* os) { *os << c.name; }

// Starts the program, plays until `stop` pictures after the first were
// shown (then holds a key), or until `pictures` were shown and stops there.
// Returns the index of the run's first $D018 write.
std::size_t startRun(sim::C64Machine& m, int stop, std::size_t pictures) {
    const std::size_t first = m.d018Writes.size();
    EXPECT_FALSE(m.sys(kSys, 0));
    if (stop < 0) {
        EXPECT_FALSE(m.run(600'000));  // well inside the unpack
        m.holdSpace(kKeyCycles);
    } else {
        const std::size_t until = first + 1 + (stop > 0 ? static_cast<std::size_t>(stop) : pictures);
        while (m.d018Writes.size() < until) EXPECT_FALSE(m.run(50'000)) << "the program ended by itself";
        if (stop == 0) return first;
        m.holdSpace(kKeyCycles);
    }
    bool returned = false;
    for (int n = 0; n < 200 && !returned; ++n) returned = m.run(50'000);
    EXPECT_TRUE(returned) << "the key did not end the program";
    EXPECT_EQ(m.peek(0x0001), 0x37);
    EXPECT_EQ(m.peek(0xD018), 0x15);
    return first;
}

// The pictures a run showed from its write `first` on: set-up's screen 0,
// then each switch, with colour RAM and the time between switches.
void expectPlaysTheClip(const sim::C64Machine& m, std::size_t first, std::size_t pictures, const Clip& clip,
                        const std::string& run) {
    const auto& w = m.d018Writes;
    ASSERT_GE(w.size(), first + pictures + 1) << run;
    const std::size_t count = clip.screens.size();
    const std::vector<int> durations = prgtest::DurationsAtRate(kFps, static_cast<int>(pictures) + 1);
    for (std::size_t k = 0; k <= pictures; ++k) {
        const sim::D018Write& shown = w[first + k];
        ASSERT_EQ(shown.value, k % 2 ? 0xB8 : 0xA8) << run << " picture " << k;
        ASSERT_EQ(shown.shown, clip.screens[k % count]) << run << " picture " << k;
        if (!clip.colours.empty() && k <= 1) {
            // Until the first switch, colour RAM holds picture 0's colours (after
            // it, the interrupt writes each picture's behind the switch).
            for (int n = 0; n < 1000; ++n)
                ASSERT_EQ(shown.colours[n], clip.colours[0][n] & 15) << run << " picture " << k << " byte " << n;
        }
        if (k >= 2) {
            ASSERT_EQ(shown.frame - w[first + k - 1].frame, static_cast<std::uint64_t>(durations[k - 1]))
                << run << " picture " << k;
        }
    }
}

class PlayerRerun : public ::testing::TestWithParam<RerunCase> {};

TEST_P(PlayerRerun, PlaysAsTheFirstRunAfterAKeyAndRunAgain) {
    const RerunCase c = GetParam();
    const Clip clip = randomClip(c.count, c.changes, c.codes, c.colours, 7);
    std::array<std::uint8_t, 2048> charset{};
    const AnimationProgram p =
        BuildAnimationProgram(charset, clip.screens, kFps, CharacterMode::Multicolour, clip.colours);
    ASSERT_FALSE(p.file.empty()) << p.framesThatFit;
    ASSERT_TRUE(p.lateFrames.empty());
    ASSERT_TRUE(p.tornColourFrames.empty());
    ASSERT_EQ(p.packed, c.packed);

    auto m = std::make_unique<sim::C64Machine>();
    m->keyAfterCalls = ~0ull;
    m->load(p.file);
    // A loop and the wrap: pictures left in the screens by the run before
    // would show within it.
    const std::size_t pictures = static_cast<std::size_t>(c.count) + 2;
    const int stops[] = {c.firstStop, c.secondStop, 0};
    for (int run = 0; run < 3; ++run) {
        const std::string name = "run " + std::to_string(run + 1);
        const std::size_t first = startRun(*m, stops[run], pictures);
        if (stops[run] < 0) {
            // Ended right after the unpack: set-up's screen 0, then the screen
            // handed back to BASIC, no picture played.
            ASSERT_EQ(m->d018Writes.size(), first + 2) << name;
            EXPECT_EQ(m->d018Writes[first].shown, clip.screens[0]) << name;
            continue;
        }
        expectPlaysTheClip(*m, first, stops[run] > 0 ? static_cast<std::size_t>(stops[run]) : pictures, clip,
                           name);
    }
}

// A pan as long as the player holds 150 pictures of, copied from rows of the
// clip laid down once: RUN after RUN plays alike.
TEST(PlayerRerun, ALongPanPlaysAlikeRunAfterRun) {
    Clip clip{prgtest::PanScreens(150, 2), {}};
    std::array<std::uint8_t, 2048> charset{};
    const AnimationProgram p = BuildAnimationProgram(charset, clip.screens, kFps, CharacterMode::Multicolour);
    ASSERT_FALSE(p.file.empty()) << p.framesThatFit;
    ASSERT_TRUE(p.lateFrames.empty());
    auto m = std::make_unique<sim::C64Machine>();
    m->keyAfterCalls = ~0ull;
    m->load(p.file);
    const std::size_t pictures = clip.screens.size() + 2;
    const int stops[] = {37, 90, 0};
    for (int run = 0; run < 3; ++run) {
        const std::string name = "run " + std::to_string(run + 1);
        const std::size_t first = startRun(*m, stops[run], pictures);
        expectPlaysTheClip(*m, first, stops[run] > 0 ? static_cast<std::size_t>(stops[run]) : pictures, clip,
                           name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Players, PlayerRerun,
    ::testing::Values(RerunCase{"Plain", 16, 150, 256, false, false, 5, 10},
                      RerunCase{"PlainStoppedOnEvenPictures", 7, 150, 256, false, false, 4, 2},
                      RerunCase{"Packed", 170, 150, 4, false, true, 9, 30},
                      RerunCase{"CellColours", 12, 100, 256, true, false, 7, 3},
                      RerunCase{"PackedCellColours", 205, 60, 4, true, true, 5, 8},
                      RerunCase{"KeyWhilePackedRecordsUnpack", 170, 150, 4, false, true, -1, 6},
                      RerunCase{"KeyWhilePackedCellColoursUnpack", 205, 60, 4, true, true, -1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The viewer changes no memory it shows: a second start shows the same.
TEST(ViewerRerun, ShowsTheSamePictureAgain) {
    const Clip clip = randomClip(1, 0, 256, true, 3);
    std::array<std::uint8_t, 2048> charset{};
    const auto file = BuildViewerProgram(charset, clip.screens[0], CharacterMode::Multicolour, clip.colours[0]);
    auto m = std::make_unique<sim::C64Machine>();
    m->load(file);
    for (int run = 0; run < 3; ++run) {
        m->keyAfterCalls = m->getinCalls + 50;
        const std::size_t first = m->d018Writes.size();
        ASSERT_FALSE(m->sys(kSys, 0));
        ASSERT_TRUE(m->runUntilGetinCalls(m->getinCalls + 10, 5'000'000)) << run;
        ASSERT_GE(m->d018Writes.size(), first + 1);
        EXPECT_EQ(m->d018Writes[first].value, 0xA8);
        EXPECT_EQ(m->d018Writes[first].shown, clip.screens[0]) << run;
        for (int n = 0; n < 1000; ++n)
            ASSERT_EQ(m->peek(static_cast<std::uint16_t>(0xD800 + n)) & 15, clip.colours[0][n] & 15) << run;
        ASSERT_TRUE(m->run(5'000'000)) << run;
    }
}

}  // namespace
}  // namespace vz::c64
