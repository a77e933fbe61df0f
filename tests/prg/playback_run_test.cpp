// The player's ways through the pictures, run in the simulated C64: once
// (the last picture stays until a key, and RUN plays it once again) and
// ping-pong (forth and back, at the rate, in each picture's colours).
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "c64/prg/animation_program.h"
#include "prg_test_support.h"

namespace vz::c64 {
namespace {

constexpr std::uint16_t kSys = 2061;

using prgtest::Clip;

// Every picture differs from every other in a few random places.
Clip randomClip(int count, bool colours, std::uint32_t seed) {
    return prgtest::RandomClip(count, 80, colours, false, seed);
}

AnimationProgram build(const Clip& clip, int fps, Playback playback) {
    PlayerOptions options;
    options.playback = playback;
    std::array<std::uint8_t, 2048> charset{};
    return BuildAnimationProgram(charset, clip.screens, fps, CharacterMode::Multicolour, clip.colours, {}, options);
}

// The switches from `first` on show `order` (picture indices) at the rate, each in its colours.
void expectShows(const sim::C64Machine& m, std::size_t first, const std::vector<int>& order, const Clip& clip,
                 int fps, const std::string& what) {
    const auto& w = m.d018Writes;
    ASSERT_GE(w.size(), first + order.size() + 1) << what;
    const std::vector<int> durations = prgtest::DurationsAtRate(fps, static_cast<int>(order.size()) + 1);
    for (std::size_t k = 0; k < order.size(); ++k) {
        ASSERT_EQ(w[first + k].shown, clip.screens[order[k]]) << what << " switch " << k;
        if (!clip.colours.empty()) {
            for (int n = 0; n < 1000; ++n)
                ASSERT_EQ(w[first + k + 1].colours[n], clip.colours[order[k]][n] & 15) << what << " switch " << k;
        }
        if (k >= 2) {
            EXPECT_EQ(w[first + k].frame - w[first + k - 1].frame, static_cast<std::uint64_t>(durations[k - 1]))
                << what << " switch " << k;
        }
    }
}

TEST(PlayerPlayback, OnceStaysOnTheLastPictureUntilAKeyAndRunPlaysItAgain) {
    for (bool colours : {false, true}) {
        const Clip clip = randomClip(6, colours, 3);
        const AnimationProgram p = build(clip, 25, Playback::Once);
        ASSERT_FALSE(p.file.empty());
        auto m = std::make_unique<sim::C64Machine>();
        m->keyAfterCalls = ~0ull;
        m->load(p.file);
        for (int run = 0; run < 2; ++run) {
            const std::string what = std::string(colours ? "colours" : "plain") + " run " + std::to_string(run + 1);
            const std::size_t first = m->d018Writes.size();
            ASSERT_FALSE(m->sys(kSys, 0));
            // Much longer than the clip: nothing is shown after the last picture.
            ASSERT_FALSE(m->run(60ull * sim::kCyclesPerFrame)) << what;
            ASSERT_EQ(m->d018Writes.size(), first + 6) << what;
            for (int k = 0; k < 6; ++k) ASSERT_EQ(m->d018Writes[first + k].shown, clip.screens[k]) << what;
            if (colours) {
                for (int n = 0; n < 1000; ++n)
                    ASSERT_EQ(m->peek(static_cast<std::uint16_t>(0xD800 + n)) & 15, clip.colours[5][n] & 15) << what;
            }
            m->holdSpace(60'000);
            bool returned = false;
            for (int n = 0; n < 100 && !returned; ++n) returned = m->run(50'000);
            ASSERT_TRUE(returned) << what;
            EXPECT_EQ(m->peek(0xD018), 0x15) << what;
        }
    }
}

TEST(PlayerPlayback, PingPongGoesForthAndBackAtTheRate) {
    for (auto [count, colours] : {std::pair{5, false}, std::pair{4, true}, std::pair{2, false}}) {
        const Clip clip = randomClip(count, colours, 5);
        const AnimationProgram p = build(clip, 25, Playback::PingPong);
        ASSERT_FALSE(p.file.empty());
        ASSERT_TRUE(p.lateFrames.empty());
        std::vector<int> order;
        for (int lap = 0; lap < 2; ++lap) {
            for (int k = 0; k < count; ++k) order.push_back(k);
            for (int k = count - 2; k > 0; --k) order.push_back(k);
        }
        order.push_back(0);
        auto m = std::make_unique<sim::C64Machine>();
        m->keyAfterCalls = ~0ull;
        m->load(p.file);
        ASSERT_FALSE(m->sys(kSys, 0));
        while (m->d018Writes.size() < order.size() + 1) ASSERT_FALSE(m->run(100'000));
        expectShows(*m, 0, order, clip, 25, std::to_string(count) + " pictures");
    }
}

// Ping-pong plays 2n - 2 pictures: more than the loop's 256 do not go, and
// what does not fit is named in the pictures' own count.
TEST(PlayerPlayback, PingPongNamesTheLeadingPicturesThatFit) {
    const Clip clip = randomClip(140, false, 7);
    const AnimationProgram all = build(clip, 25, Playback::PingPong);
    EXPECT_TRUE(all.file.empty());
    ASSERT_GT(all.framesThatFit, 1);
    ASSERT_LE(all.framesThatFit, 129);
    const Clip leading{{clip.screens.begin(), clip.screens.begin() + all.framesThatFit}, {}};
    EXPECT_FALSE(build(leading, 25, Playback::PingPong).file.empty());
    const Clip oneMore{{clip.screens.begin(), clip.screens.begin() + all.framesThatFit + 1}, {}};
    EXPECT_TRUE(build(oneMore, 25, Playback::PingPong).file.empty());
}

// The loop is the default: the same file as without options.
TEST(PlayerPlayback, LoopIsTheDefault) {
    const Clip clip = randomClip(5, true, 9);
    std::array<std::uint8_t, 2048> charset{};
    EXPECT_EQ(build(clip, 25, Playback::Loop).file,
              BuildAnimationProgram(charset, clip.screens, 25, CharacterMode::Multicolour, clip.colours).file);
    EXPECT_NE(build(clip, 25, Playback::Once).file, build(clip, 25, Playback::Loop).file);
}

}  // namespace
}  // namespace vz::c64
