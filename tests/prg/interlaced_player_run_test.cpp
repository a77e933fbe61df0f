// The interlaced player in the simulated C64: every displayed frame shows the
// other set, each picture's two screens in its one colour RAM, exactly; the
// pictures keep the clip's rate; RUN after RUN plays alike; and in the
// interlaced look each picture's two halves are what the look trained, their
// mean the look's view of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "app/commands/process.h"
#include "app/commands/save_prg.h"
#include "app/look_controls.h"
#include "c64/prg/animation_program.h"
#include "cartridge_boot.h"
#include "file_bytes.h"
#include "look/c64_training.h"
#include "look/interlaced_training.h"
#include "look/look_conversion.h"
#include "prg_test_support.h"
#include "temp_folder.h"

namespace vz {
namespace {

using c64::ScreenBytes;

constexpr std::uint16_t kSys = 2061;
// Bits 3-1 count steps of $800: $08 gives 4 * $800 = $2000 and $0A gives 5 * $800 = $2800.
constexpr std::uint8_t kFirstSetBits = 0x08, kSecondSetBits = 0x0A;  // $D018 bits 3-1: $2000, $2800

// The mask drops the screen address in the high bits, so the set is known whichever screen is on
// show. An unexpected value is recorded as a failure but still returns 0, and the caller goes on.
int setOf(std::uint8_t d018) {
    EXPECT_TRUE((d018 & 0x0E) == kFirstSetBits || (d018 & 0x0E) == kSecondSetBits) << int(d018);
    return (d018 & 0x0E) == kSecondSetBits ? 1 : 0;
}

// Indexed as sets[set][picture]. Both sets hold the same number of pictures, and colours holds as
// many again or is empty when the clip has none.
struct TwoSetClip {
    std::array<std::vector<ScreenBytes>, 2> sets;
    std::vector<ScreenBytes> colours;
};

// Each set's pictures change `changes` random places, half the clip on, then
// back (so that the wrap changes no more); colours in a moving band.
TwoSetClip randomClip(int count, int changes, int codes, bool colours, std::uint32_t seed) {
    // A fixed seed gives the same clip on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    TwoSetClip c;
    for (auto& set : c.sets) {
        ScreenBytes s{};
        for (auto& b : s) b = static_cast<std::uint8_t>(rng() % codes);
        for (int f = 0; f < count; ++f) {
            if (f < (count + 1) / 2) {
                // Places are drawn with repeats and a new code may equal the old one, so `changes`
                // is an upper bound on the cells that differ.
                for (int k = 0; k < changes; ++k) s[rng() % 1000] = static_cast<std::uint8_t>(rng() % codes);
                set.push_back(s);
            } else {
                // Mirrors the first half: with five pictures, 3 copies 1 and 4 copies 0, so the
                // wrap from 4 to 0 changes no screen byte.
                set.push_back(set[count - 1 - f]);
            }
        }
    }
    for (int f = 0; colours && f < count; ++f) {
        ScreenBytes col;
        // The row numbered f % 25 gets 8 + f % 8 and the rest get 9. Bit 3 stays set, which in
        // multicolour mode makes the cell multicolour and leaves three bits for the colour.
        for (int n = 0; n < 1000; ++n) col[n] = static_cast<std::uint8_t>(8 + (n / 40 == f % 25 ? f % 8 : 1));
        c.colours.push_back(col);
    }
    return c;
}

// The picture each displayed frame shows at the rate, from picture 0 on.
std::vector<int> pictureOfFrames(int fps, std::size_t frames, const sim::VideoTiming& timing = sim::kPal) {
    std::vector<int> out;
    const std::vector<int> durations = prgtest::DurationsAtRate(fps, static_cast<int>(frames) + 1, timing);
    // Writes each picture's number as often as it lasts: durations 2, 2, 3 give 0 0 1 1 2 2 2. The
    // last picture may overshoot and is cut by the resize.
    for (int k = 0; out.size() < frames; ++k) out.insert(out.end(), durations[k], k);
    out.resize(frames);
    return out;
}

// Checks `frames` displayed frames of a run whose first $D018 write is `first`
// (the start-up's; the next starts the first counted frame).
void expectPlaysInTurn(const sim::C64Machine& m, std::size_t first, std::size_t frames, const TwoSetClip& clip,
                       int fps, const std::string& run) {
    const double frameRate = double(m.timing().clockHz) / m.timing().cyclesPerFrame();
    EXPECT_TRUE(prgtest::WritesOnDisplayedLines(m, first).empty()) << run;
    // Skips the start-up write, so index 0 is the first frame the player itself switched.
    const std::vector<prgtest::ShownFrame> shown = prgtest::ShownFrames(m, first + 1);
    // Must stop the check here, since the loop below indexes `shown` up to `frames`.
    ASSERT_GE(shown.size(), frames) << run;
    const std::vector<int> picture = pictureOfFrames(fps, frames, m.timing());
    const std::size_t count = clip.sets[0].size();
    for (std::size_t f = 0; f < frames; ++f) {
        // The expected picture numbers keep rising, while the clip wraps: picture 13 of a
        // 12-picture clip is number 1.
        const int set = setOf(shown[f].d018), k = picture[f] % static_cast<int>(count);
        // Even frames show the first set and odd ones the second, counted from the run's start and
        // regardless of where a picture changes.
        ASSERT_EQ(set, static_cast<int>(f % 2)) << run << " frame " << f;
        ASSERT_EQ(shown[f].screen, clip.sets[set][k]) << run << " frame " << f << " picture " << k;
        if (f > 0) {
            // Consecutive frame numbers prove that no displayed frame passed without a switch; the
            // alternation alone would miss a pause.
            ASSERT_EQ(shown[f].frame, shown[f - 1].frame + 1) << run << " frame " << f;
        }
        if (!clip.colours.empty()) {
            // Colour RAM is four bits wide, so the upper half of the clip's byte does not count.
            for (int n = 0; n < 1000; ++n)
                ASSERT_EQ(shown[f].colours[n], clip.colours[k][n] & 15) << run << " frame " << f << " byte " << n;
        }
    }
    // The rate: pictures shown over the frames they took.
    std::size_t changes = 0, last = 0;
    // Counts the picture changes and remembers the frame of the latest; the comma keeps both under
    // the one condition.
    for (std::size_t f = 1; f < frames; ++f)
        if (picture[f] != picture[f - 1]) ++changes, last = f;
    if (changes > 4) {
        // Measures from the first change to the last, which spans one interval fewer than there
        // are changes. Ten changes at frames 2, 4 ... 20 are nine pictures in 18 frames, half the
        // machine's frame rate. Short runs are left out, as a few pictures cannot settle the rate
        // within 2 %.
        const std::size_t firstChange = static_cast<std::size_t>(
            std::find_if(picture.begin() + 1, picture.end(), [&](int p) { return p != picture[0]; }) - picture.begin());
        EXPECT_NEAR(frameRate * double(changes - 1) / double(last - firstChange), fps, fps * 0.02) << run;
    }
}

struct InterlacedCase {
    const char* name;
    int count, changes, codes, fps;
    // `packed` is an expectation, not an option: the builder decides, and the test asserts that it
    // decided so.
    bool colours, packed;
    bool ntsc = false;  // the machine's timing
};

void PrintTo(const InterlacedCase& c, std::ostream* os) { *os << c.name; }

class InterlacedPlayerRun : public ::testing::TestWithParam<InterlacedCase> {};

TEST_P(InterlacedPlayerRun, ShowsBothSetsInTurnAtTheRateRunAfterRun) {
    const InterlacedCase c = GetParam();
    const TwoSetClip clip = randomClip(c.count, c.changes, c.codes, c.colours, 11);
    // The characters can stay blank, because the checks compare screen codes, set bits and colours
    // rather than pixels.
    std::array<std::uint8_t, 2048> charset{};
    c64::PlayerOptions options;
    // The first set travels as the builder's main screens; the second goes in through the options.
    options.alternate.screens = clip.sets[1];
    const c64::AnimationProgram p = c64::BuildAnimationProgram(charset, clip.sets[0], c.fps,
                                                               c64::CharacterMode::Multicolour, clip.colours, {},
                                                               options);
    ASSERT_FALSE(p.file.empty()) << p.framesThatFit;
    // A late frame would shift the pictures that follow and make the frame-by-frame comparison
    // meaningless, so the clip must fit its rate before the machine starts.
    ASSERT_TRUE(p.lateFrames.empty()) << p.lateFrames.size() << " late, step " << p.recordStep << ", rate "
                                      << p.highestRate;
    ASSERT_TRUE(p.tornColourFrames.empty());
    ASSERT_EQ(p.packed, c.packed);

    auto m = std::make_unique<sim::C64Machine>(c.ntsc ? sim::kNtsc : sim::kPal);
    m->keyAfterCalls = ~0ull;
    m->load(p.file);
    // Past a loop and its wrap; the second run is stopped early, the third
    // plays as long as the first.
    const std::size_t frames = static_cast<std::size_t>(c.count + 2) * 50 / c.fps;
    // At 50 frames a second, 12 pictures at rate 25 give 14 * 50 / 25 = 28 frames, two pictures
    // past the wrap. The short run stops after 9, in mid-clip, so the third shows whether a
    // restart really begins again at picture 0 and the first set.
    for (const std::size_t played : {frames, frames / 3, frames}) {
        const std::string run = "run after " + std::to_string(m->d018Writes.size()) + " writes";
        // The log of writes grows across runs, so its size before the start is the index of this
        // run's start-up write.
        const std::size_t first = m->d018Writes.size();
        ASSERT_FALSE(m->sys(kSys, 0));
        while (prgtest::ShownFrames(*m, first + 1).size() < played) ASSERT_FALSE(m->run(50'000)) << run;
        expectPlaysInTurn(*m, first, played, clip, c.fps, run);
        m->holdSpace(60'000);
        bool returned = false;
        // The player may take a while to notice the key; the bound of 200 slices turns a player
        // that never returns into a failure instead of a hang.
        for (int n = 0; n < 200 && !returned; ++n) returned = m->run(50'000);
        ASSERT_TRUE(returned) << run;
        // $15 is the value the C64 has at power-on: screen at $0400, the ROM's upper-case
        // characters.
        EXPECT_EQ(m->peek(0xD018), 0x15);
    }
}

// The packed cases hold 180 pictures of two 1000-byte screens, 360,000 bytes raw and far beyond 64
// KiB; few codes and few changes keep them compressible. At rate 7 a picture lasts about seven
// frames, so pictures also begin on the second set.
INSTANTIATE_TEST_SUITE_P(Players, InterlacedPlayerRun,
                         ::testing::Values(InterlacedCase{"Plain", 12, 120, 256, 25, false, false},
                                           InterlacedCase{"CellColours", 9, 80, 256, 25, true, false},
                                           InterlacedCase{"SlowRate", 5, 200, 256, 7, true, false},
                                           InterlacedCase{"Packed", 180, 60, 4, 25, false, true},
                                           InterlacedCase{"CellColoursOnNtsc", 9, 80, 256, 25, true, false, true},
                                           InterlacedCase{"PackedOnNtsc", 180, 60, 4, 25, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// From a cartridge: both sets in turn, with colours, at the rate on either machine.
TEST(InterlacedCartridgeRun, ShowsBothSetsInTurnFromTheBanks) {
    const TwoSetClip clip = randomClip(20, 30, 256, true, 12);
    std::array<std::uint8_t, 2048> charset{};
    c64::PlayerOptions options;
    options.alternate.screens = clip.sets[1];
    options.cartridge = true;
    const c64::AnimationProgram p = c64::BuildAnimationProgram(charset, clip.sets[0], 25,
                                                               c64::CharacterMode::Multicolour, clip.colours, {},
                                                               options);
    ASSERT_FALSE(p.file.empty()) << p.framesThatFit;
    ASSERT_TRUE(p.lateFrames.empty()) << p.lateFrames.size() << " late, rate " << p.highestRate;
    ASSERT_TRUE(p.tornColourFrames.empty());
    for (const sim::VideoTiming& timing : {sim::kPal, sim::kNtsc}) {
        prgtest::BootedCartridge b = prgtest::BootCartridge(p.file, timing);
        // 22 pictures of two frames each, 44 in all: the 20-picture loop and two more after the
        // wrap.
        const std::size_t frames = 22 * 50 / 25;
        while (prgtest::ShownFrames(*b.machine, 1).size() < frames) ASSERT_FALSE(b.machine->run(50'000));
        // Each timing boots its own machine, so the log starts empty and write 0 is the
        // start-up's. PAL is told by its 312 lines.
        expectPlaysInTurn(*b.machine, 0, frames, clip, 25, timing.linesPerFrame == 312 ? "PAL" : "NTSC");
    }
}

// The look: a short clip processed in the interlaced look and saved.
TEST(InterlacedLookPlayer, EachPicturesHalvesAreTheLooksAndTheirMeanItsView) {
    constexpr int kFrames = 3, kFps = 25;
    Workspace ws;
    NullDisplay display;
    Application app{ws, display};
    test::TempFolder dir;
    prgtest::FillCodebook(ws, 5);
    prgtest::FillFrames(ws, 1, kFrames, 9);
    ws.settings.SourceFrame = 1;
    ws.settings.SourceFrameOffset = 0;
    ws.settings.FrameCount = kFrames;
    ws.settings.SourceLoaded = 1;
    ws.settings.IterationCount = 2;
    ASSERT_TRUE(SetLook(app, lookOfPreset(LookPreset::BestInterlaced)).ok);
    ASSERT_TRUE(Process(app).ok);
    ASSERT_TRUE(SaveC64Animation(app, dir / "anim.prg", kFps).ok);
    // Faster, a picture would show only one of its halves.
    EXPECT_FALSE(SaveC64Animation(app, dir / "fast.prg", 26).ok);
    // A refused save must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "fast.prg"));

    // What the look trains for the clip, rendered.
    const Settings& s = ws.settings;
    const look::CharacterModel model = look::ModelFor(s, kClassicGreys);
    // Pairs each source frame with its version reduced to the look's greys, the form the training
    // takes its input in.
    const auto frameAt = [&](int k) {
        const Sample* f = ws.trainingFrame(k);
        const std::vector<Sample> r = look::ReduceForTraining(f, s, kClassicGreys, &ws.Dither4x4[0][0]);
        return look::FramePair{look::GreyFrame(f, f + kFrameSamples), look::GreyFrame(r.begin(), r.end())};
    };
    // Trains again with the same settings and frames as the processing above. The comparison is
    // exact, so it relies on the training giving the same result both times.
    const look::InterlacedClip two =
        look::TrainInterlacedClip(kFrames, frameAt, s, model, &ws.Dither4x4[0][0], s.CodebookLimit + 1);
    std::vector<std::array<look::GreyFrame, 2>> halves;
    for (int k = 0; k < kFrames; ++k)
        halves.push_back({look::RenderC64Screen(two.characters[0], two.cells[k][0], model),
                          look::RenderC64Screen(two.characters[1], two.cells[k][1], model)});

    auto m = std::make_unique<sim::C64Machine>();
    m->keyAfterCalls = ~0ull;
    m->load(test::ReadFileBytes(dir / "anim.prg"));
    ASSERT_FALSE(m->sys(kSys, 0));
    // 2 * 3 * 50 / 25 + 2 = 14 frames: two full loops of three pictures at two frames each, and
    // one picture more.
    const std::size_t frames = 2 * kFrames * 50 / kFps + 2;
    while (prgtest::ShownFrames(*m, 1).size() < frames) ASSERT_FALSE(m->run(50'000));
    EXPECT_TRUE(prgtest::WritesOnDisplayedLines(*m, 0).empty());
    const std::vector<prgtest::ShownFrame> shown = prgtest::ShownFrames(*m, 1);
    const std::vector<int> picture = pictureOfFrames(kFps, frames);
    std::vector<std::uint8_t> previous;
    for (std::size_t f = 0; f < frames; ++f) {
        const int set = setOf(shown[f].d018), k = picture[f] % kFrames;
        ASSERT_EQ(set, static_cast<int>(f % 2)) << f;
        // Draws the picture from the machine's own memory, so wrong character data shows up here
        // even when the screen codes are right.
        const std::vector<std::uint8_t> seen =
            prgtest::RenderCharacterScreen(*m, shown[f].d018, shown[f].screen, shown[f].colours);
        EXPECT_TRUE(std::equal(seen.begin(), seen.end(), halves[k][set].begin())) << "frame " << f;
        // A picture's second half follows its first: the eye sees their mean.
        if (set == 1 && picture[f - 1] == picture[f]) {
            // `previous` holds the frame before. Set 1 falls on odd frames, so there is one by
            // now, and with an equal picture number the two are halves of the same picture.
            look::GreyFrame a(previous.begin(), previous.end()), b(seen.begin(), seen.end());
            EXPECT_EQ(look::MeanOfScreens(a, b), look::MeanOfScreens(halves[k][0], halves[k][1])) << "frame " << f;
        }
        previous = seen;
    }
    // If the halves were alike, showing the wrong set would go unnoticed above.
    EXPECT_NE(halves[0][0], halves[0][1]);
}

}  // namespace
}  // namespace vz
