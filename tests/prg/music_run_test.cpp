// Players and viewers with a tune, run in the simulated machine: play called
// exactly once per frame on PAL and NTSC, the pictures and their rate kept,
// the tune's memory left alone, and tunes that meet the program refused.
#include <gtest/gtest.h>

#include <random>

#include <memory>

#include "app/commands/music.h"
#include "c64/prg/animation_program.h"
#include "c64/prg/frame_codes.h"
#include "photo_frames.h"
#include "c64/prg/program_layout.h"
#include "c64/prg/viewer_program.h"
#include "c64/sid/tune_run.h"
#include "prg_test_support.h"
#include "test_tunes.h"

namespace vz {
namespace {

// Builds a clip of a camera pan encoded into character codes, with random grain on top. Only the
// screens are filled in; the clip's colours stay empty, so the player is built without colours per
// picture.
prgtest::Clip panClip(int frames) {
    auto ws = std::make_unique<Workspace>();
    prgtest::FillCodebook(*ws, 21);
    test::FillPanningFrames(*ws, 1, frames, 2, 25);
    // These settings make the frames just filled, 1 to `frames`, the training range that the
    // encoder reads.
    ws->settings.SourceFrame = 1;
    ws->settings.SourceFrameOffset = 0;
    ws->settings.FrameCount = frames;
    prgtest::Clip clip;
    for (const auto& s : c64::EncodeTrainingFrameCodes(*ws, frames)) clip.screens.push_back(s);
    // Grain on the pan: its rows never come back whole, so the records need packing.
    std::mt19937 rng(7);
    // Up to 40 of the 1,000 cells change in each screen; fewer when a position is drawn twice. The
    // fixed seed gives the same clip on each run.
    for (ScreenBytes& s : clip.screens)
        for (int k = 0; k < 40; ++k) s[rng() % 1000] = static_cast<std::uint8_t>(rng());
    return clip;
}

// The tunes of these tests come from assembler source. Skipping in SetUp keeps a test body from
// running, and so from failing on a missing tune, where acme is not installed.
class MusicRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!prgtest::ToolAvailable("acme")) GTEST_SKIP() << "acme is not installed (Debian package acme)";
    }
};

// `changes` is used only for random clips, so the packed cases leave it at 0. `packed` does two
// jobs: it picks the panning clip and is the value the built program must report.
struct PlayerCase {
    const char* name;
    std::uint16_t load;
    int pictures, changes;
    bool colours, ntsc, packed;
};

class MusicPlayerRun : public MusicRun, public ::testing::WithParamInterface<PlayerCase> {};

// Builds a player with a tune, runs it through two loops of the clip, and checks the play calls,
// the pictures, their timing and the tune's memory. It then ends the program with a key and starts
// it again in the same machine, to show that the exit leaves everything fit for a second RUN.
TEST_P(MusicPlayerRun, PlaysOncePerFrameAndEveryPictureInTime) {
    const PlayerCase c = GetParam();
    const auto tune = prgtest::MakeTune(prgtest::CountingTune(200), c.load);
    ASSERT_TRUE(tune);
    // Packed: a grainy camera pan, whose records pack (random ones do not).
    const prgtest::Clip clip = c.packed ? panClip(c.pictures) : prgtest::RandomClip(c.pictures, c.changes, c.colours, true, 17);
    std::array<std::uint8_t, 2048> charset{};
    c64::PlayerOptions options;
    options.tune = tune;
    const int fps = 25;
    const auto p = c64::BuildAnimationProgram(charset, clip.screens, fps, c64::CharacterMode::Multicolour,
                                              clip.colours, {}, options);
    ASSERT_FALSE(p.file.empty()) << "fit " << p.framesThatFit;
    EXPECT_TRUE(p.lateFrames.empty());
    EXPECT_EQ(p.packed, c.packed) << p.recordAddress.back() << " step " << p.recordStep;
    // The records keep out of the tune's data and its variables.
    for (std::uint16_t a : p.recordAddress) EXPECT_FALSE(a >= c.load && a < c.load + tune->data.size()) << a;

    const sim::VideoTiming timing = c.ntsc ? sim::kNtsc : sim::kPal;
    sim::C64Machine m(timing);
    m.load(p.file);
    EXPECT_FALSE(m.sys(*prgtest::SysAddressOfBasicLine(m), 0));
    while (m.interrupts == 0) ASSERT_FALSE(m.run(1000));
    // The first interrupt has come, so init is done and what the tune noted about it can be read.
    // Songs are counted from 0 here.
    EXPECT_EQ(m.peek(0xC002), 1);     // song 2
    EXPECT_EQ(m.peek(0xC003), 0x35);  // $01 as the tune was run with
    // Two full loops and one switch more. With 12 pictures that is 25 switches, and the loop below
    // waits for 26 writes, so that w[25] exists.
    const std::size_t switches = 2 * clip.screens.size() + 1;
    int frames = 0;
    prgtest::ToLineOfNextFrame(m, 200);
    int before = prgtest::PlayCount(m);
    while (m.d018Writes.size() < switches + 1) {
        prgtest::ToLineOfNextFrame(m, 200);
        ASSERT_EQ(prgtest::PlayCount(m), before + 1) << "frame " << frames;
        before = prgtest::PlayCount(m);
        ++frames;
    }
    const auto& w = m.d018Writes;
    // How many frames each picture should stay. At 25 pictures a second that is about 2 on PAL; on
    // NTSC it is about 2.4 on average, so frame counts of 2 and 3 have to alternate to keep the
    // rate.
    const std::vector<int> durations = prgtest::DurationsAtRate(fps, static_cast<int>(switches) + 1, timing);
    for (std::size_t k = 1; k <= switches; ++k) {
        EXPECT_EQ(w[k].shown, clip.screens[k % clip.screens.size()]) << k;
        // The colours logged with a switch are those of the picture it ends. At k = 1 they belong
        // to picture 0, while the screen shown is already picture 1. Colour RAM holds four bits,
        // hence the mask.
        if (c.colours) {
            for (int n = 0; n < 1000; ++n)
                ASSERT_EQ(w[k].colours[n], clip.colours[(k - 1) % clip.screens.size()][n] & 15) << k << " " << n;
        }
        EXPECT_TRUE(w[k].rasterLine >= 251 || w[k].rasterLine <= 50) << k << " at line " << w[k].rasterLine;
        // The interval before w[1] is left out. The first one measured runs from w[1] to w[2] and
        // is compared with durations[1].
        if (k >= 2) {
            EXPECT_EQ(w[k].frame - w[k - 1].frame, static_cast<std::uint64_t>(durations[k - 1])) << k;
        }
    }
    // Between w[1] and w[switches] lie switches - 1 pictures. For 12 pictures on PAL that is 24
    // pictures in 48 frames, about 25.06 a second, inside the 2 percent allowed (0.5).
    const double frameRate = double(timing.clockHz) / timing.cyclesPerFrame();
    EXPECT_NEAR(frameRate * double(switches - 1) / double(w[switches].frame - w[1].frame), fps, fps * 0.02);
    // The tune's own bytes as it left them.
    for (std::size_t i = 0; i < tune->data.size(); ++i)
        ASSERT_EQ(m.peekRam(static_cast<std::uint16_t>(c.load + i)), tune->data[i]) << i;

    // Space is held and the program given up to 200 slices of 50,000 cycles, ten million in all,
    // to return. The loop stops at the first slice in which it does.
    m.holdSpace(200'000);
    bool returned = false;
    for (int n = 0; n < 200 && !returned; ++n) returned = m.run(50'000);
    EXPECT_TRUE(returned) << "the key did not end the program";
    // 0x37 is the usual value of the processor port, with BASIC, KERNAL and I/O visible. BASIC
    // could not go on without it.
    EXPECT_EQ(m.peek(0x0001), 0x37);
    EXPECT_EQ(m.peek(0xD418), 0);  // silent

    // RUN again: init again, and the same pictures.
    const std::size_t first = m.d018Writes.size();
    // Clears what the first run left in the tune's variables, so that the count above zero at the
    // end comes from the second run.
    m.poke(0xC000, 0);
    m.poke(0xC001, 0);
    EXPECT_FALSE(m.sys(*prgtest::SysAddressOfBasicLine(m), 0));
    while (m.d018Writes.size() < first + clip.screens.size() + 2) ASSERT_FALSE(m.run(50'000));
    // The log of $D018 writes goes on from the first run, and index `first` is the second run's
    // first write. With 12 pictures, k = 2 reads first + 1 and expects picture 1; k = 13 reads
    // first + 12 and expects picture 0 again.
    for (std::size_t k = 2; k < clip.screens.size() + 2; ++k)
        EXPECT_EQ(m.d018Writes[first + k - 1].shown, clip.screens[(k - 1) % clip.screens.size()]) << k;
    EXPECT_GT(prgtest::PlayCount(m), 0);
}

// The packed cases use 80 pictures. As plain screens they would take 80,000 bytes, more than the
// 64 KB the machine can address.
INSTANTIATE_TEST_SUITE_P(
    Tunes, MusicPlayerRun,
    ::testing::Values(PlayerCase{"LowPal", 0x1000, 12, 120, false, false, false},
                      PlayerCase{"LowNtsc", 0x1000, 12, 120, false, true, false},
                      PlayerCase{"HighColoursPal", 0x4000, 10, 60, true, false, false},
                      PlayerCase{"HighColoursNtsc", 0x4000, 10, 60, true, true, false},
                      PlayerCase{"PackedAroundTheTune", 0x8000, 80, 0, false, false, true},
                      PlayerCase{"PackedNtsc", 0x8000, 80, 0, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicRun, TheWorstPlayTimeCountsInTheRateCheck) {
    std::string burn;  // ten loops of some 1,250 cycles
    // A dex and a taken bne cost 5 cycles, so 250 rounds make about 1,250. The anonymous label
    // lets the same text be repeated, as each bne goes back to the nearest "-" before it.
    for (int n = 0; n < 9; ++n) burn += "        ldx #250\n-       dex\n        bne -\n";
    const auto light = prgtest::MakeTune(prgtest::CountingTune(2), 0x1000), heavy = prgtest::MakeTune(prgtest::CountingTune(250, burn), 0x1000);
    ASSERT_TRUE(light && heavy);
    EXPECT_GT(heavy->worstPlayCycles, 12000);
    // Both programs get the same clip and options apart from the tune, so a difference in
    // highestRate can only come from the tune.
    const prgtest::Clip clip = prgtest::RandomClip(8, 600, false, true, 5);
    std::array<std::uint8_t, 2048> charset{};
    c64::PlayerOptions options;
    options.tune = light;
    const auto withLight = c64::BuildAnimationProgram(charset, clip.screens, 25, c64::CharacterMode::Multicolour, {},
                                                      {}, options);
    options.tune = heavy;
    const auto withHeavy = c64::BuildAnimationProgram(charset, clip.screens, 25, c64::CharacterMode::Multicolour, {},
                                                      {}, options);
    EXPECT_LT(withHeavy.highestRate, withLight.highestRate);
}

// A tune that must be refused, either for where its data lies or for what its play code writes.
// `viewerToo` is false where the clash is checked for the player alone.
struct Refusal {
    const char* name;
    std::uint16_t load;
    std::string extra;  // play code that writes where it should not
    const char* named;  // the range the message names
    bool viewerToo = true;
};

class MusicRefusal : public MusicRun, public ::testing::WithParamInterface<Refusal> {};

// Tries each tune on the player and then on the viewer. The build has to throw a LayoutError whose
// text contains the expected range and the word "meets"; building without an exception is a
// failure.
TEST_P(MusicRefusal, NamesTheRangesTheTuneMeets) {
    const Refusal c = GetParam();
    const auto tune = prgtest::MakeTune(prgtest::CountingTune(2, c.extra), c.load);
    ASSERT_TRUE(tune);
    const prgtest::Clip clip = prgtest::RandomClip(4, 40, false, true, 3);
    std::array<std::uint8_t, 2048> charset{};
    c64::PlayerOptions options;
    options.tune = tune;
    for (bool viewer : {false, true}) {
        if (viewer && !c.viewerToo) continue;
        try {
            // The viewer takes the tune as a pointer argument, the player through its options.
            if (viewer)
                c64::BuildViewerProgram(charset, clip.screens[0], c64::CharacterMode::Multicolour, {}, {}, &*tune);
            else
                c64::BuildAnimationProgram(charset, clip.screens, 25, c64::CharacterMode::Multicolour, {}, {},
                                           options);
            ADD_FAILURE() << "not refused, viewer " << viewer;
        } catch (const c64::LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("meets"), std::string::npos) << e.what();
        }
    }
}

// 0x2100 falls inside the default character set at 0x2000 to 0x27FF, and 0x0840 just past the
// program's start at 0x0801. The two cases at 0x1000 are refused only for the store added to play.
INSTANTIATE_TEST_SUITE_P(
    Tunes, MusicRefusal,
    ::testing::Values(Refusal{"OverTheCharset", 0x2100, "", "tune data $2100-"},
                      Refusal{"OverTheCode", 0x0840, "", "$0801-"},
                      Refusal{"UnderTheKernal", 0xE800, "", "the I/O area, the copy code and the vectors $D000-$FFFF"},
                      Refusal{"WritesThePointers", 0x1000, "        sta $fc\n", "$00FC-$00FC", false},
                      Refusal{"WritesTheVic", 0x1000, "        sta $d020\n", "the VIC registers $D000-$D3FF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicRun, TheViewerPlaysOncePerFrameUntilAKey) {
    for (const sim::VideoTiming& timing : {sim::kPal, sim::kNtsc}) {
        const auto tune = prgtest::MakeTune(prgtest::CountingTune(100), 0x3000);
        ASSERT_TRUE(tune);
        const prgtest::Clip clip = prgtest::RandomClip(1, 10, false, false, 8);
        std::array<std::uint8_t, 2048> charset{};
        const auto file =
            c64::BuildViewerProgram(charset, clip.screens[0], c64::CharacterMode::Multicolour, {}, {}, &*tune);
        sim::C64Machine m(timing);
        m.load(file);
        EXPECT_FALSE(m.sys(*prgtest::SysAddressOfBasicLine(m), 0));
        while (m.interrupts == 0) ASSERT_FALSE(m.run(1000));
        EXPECT_EQ(m.peek(0xC002), 1);
        EXPECT_EQ(m.peek(0xC003), 0x35);
        prgtest::ToLineOfNextFrame(m, 200);
        for (int frame = 0; frame < 60; ++frame) {
            const int before = prgtest::PlayCount(m);
            prgtest::ToLineOfNextFrame(m, 200);
            ASSERT_EQ(prgtest::PlayCount(m), before + 1) << frame;
        }
        // Read after the tune has played for a while. The screen at 0x2800 is 10 steps of 1 KB, in
        // the high four bits, and the set at 0x2000 is 4 steps of 2 KB, in bits 1 to 3.
        EXPECT_EQ(m.peek(0xD018), c64::D018Of(0x2800, 0x2000));
        m.holdSpace(100'000);
        bool returned = false;
        for (int n = 0; n < 100 && !returned; ++n) returned = m.run(50'000);
        EXPECT_TRUE(returned);
        EXPECT_EQ(m.peek(0x0001), 0x37);
        EXPECT_EQ(m.peek(0xD418), 0);
        for (std::size_t i = 0; i < tune->data.size(); ++i)
            ASSERT_EQ(m.peekRam(static_cast<std::uint16_t>(0x3000 + i)), tune->data[i]) << i;
    }
}

}  // namespace
}  // namespace vz
