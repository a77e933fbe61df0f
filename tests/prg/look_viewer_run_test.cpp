// The viewer of every look, run in the simulated C64: the VIC shows exactly
// the window's C64 view, cell colours and chosen greys included, and the
// colour RAM is the one "Save C64 Colours" writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/commands/save_colours.h"
#include "app/commands/save_prg.h"
#include "app/look_controls.h"
#include "input/grey_capture.h"
#include "look/colour/c64_palette.h"
#include "photo_frames.h"
#include "prg_test_support.h"
#include "temp_folder.h"
#include "c64_screen_parts.h"
#include "file_bytes.h"

namespace vz {
namespace {

// Saves the viewer, RUNs it in `m` and waits until it reads the keyboard (a
// key comes after 50 reads).
void runSavedViewer(Application& app, sim::C64Machine& m) {
    test::TempFolder dir;
    ASSERT_TRUE(SaveC64Program(app, dir / "view.prg").ok);
    // The key is delivered only after 50 keyboard reads, while the helper stops at 10. The picture
    // is therefore still up when the caller looks at memory, and a later run lets the key through
    // and ends the viewer.
    m.keyAfterCalls = 50;
    ASSERT_EQ(m.load(test::ReadFileBytes(dir / "view.prg")), 0x0801);
    const auto sys = prgtest::SysAddressOfBasicLine(m);
    ASSERT_TRUE(sys.has_value());
    // A known stack pointer before the SYS. The tests expect 0xF6 again after the key, so a viewer
    // that leaves bytes on the stack or pulls too many is caught.
    m.cpu.s = 0xF6;
    ASSERT_FALSE(m.sys(*sys, 0));
    ASSERT_TRUE(m.runUntilGetinCalls(10, 1'000'000));
}


// One look to try. The int flags go into the workspace settings, the enums into LookSettings. The
// defaulted members come last so that a case names them only when it departs from them.
struct LookCase {
    const char* name;
    DitherKind dither;
    TrainIn trainIn;
    CellColours colours;
    int hires, twoColours;
    SharedGreys greys = SharedGreys::Classic;
    HiresCells hiresCells = HiresCells::Off;
    Likeness likeness = Likeness::Off;
    FlatLevels flatLevels = FlatLevels::Off;
};

class LookViewerRun : public ::testing::TestWithParam<LookCase> {};

// Sets up one frame and a look, saves and runs the viewer, then compares the machine with the
// workspace in three steps: colour RAM, the grey registers where the look chooses them, and the
// rendered pixels. The run ends with a key.
TEST_P(LookViewerRun, ShowsTheC64ViewWithItsCellColours) {
    const LookCase c = GetParam();
    auto ws = std::make_unique<Workspace>();
    NullDisplay display;
    Application app(*ws, display);
    prgtest::FillCodebook(*ws, 3);
    prgtest::FillFrames(*ws, 1, 1, 4);
    ws->settings.SourceLoaded = 1;
    ws->settings.HiresMode = c.hires;
    ws->settings.TwoColours = c.twoColours;
    LookSettings look;
    look.dither = c.dither;
    look.trainIn = c.trainIn;
    look.cellColours = c.colours;
    look.greys = c.greys;
    look.hiresCells = c.hiresCells;
    look.likeness = c.likeness;
    look.flatLevels = c.flatLevels;
    SetLook(app, look);
    app.views.ShowCodebook8x8();
    app.views.RefreshFromSource();

    sim::C64Machine m;
    // A failed ASSERT in the helper returns from the helper alone. This wrapper ends the test as
    // well, so nothing below reads a machine that never started.
    ASSERT_NO_FATAL_FAILURE(runSavedViewer(app, m));

    const std::array<std::uint8_t, 1000> colours = C64ScreenOf(*ws).colourRam;
    for (int n = 0; n < 1000; ++n) ASSERT_EQ(m.peek(static_cast<std::uint16_t>(0xD800 + n)), colours[n]) << n;
    // 0xDBE8 is 0xD800 + 1000, the first byte past the last cell. A colour copy rounded up to four
    // whole pages would write 1,024 bytes and could show here.
    EXPECT_EQ(m.peek(0xDBE8), 0);
    if (c.hiresCells == HiresCells::Among) {
        // The fixture's flat areas take hires cells (colour RAM bit 3 clear), which the VIC shows as such.
        EXPECT_GT(std::count_if(colours.begin(), colours.end(), [](std::uint8_t v) { return v < 8; }), 0);
    }
    if (c.greys == SharedGreys::PerPicture) {
        // The bright fixture takes white in: the registers carry the chosen greys.
        EXPECT_NE(C64ScreenOf(*ws).greys, kClassicGreys);
        // In multicolour text the bit pairs 00, 01 and 10 take their colour from $D021 to $D023,
        // and 11 takes it from colour RAM. Bit 3 of a colour RAM cell switches multicolour on for
        // that cell, so only the low three bits are the colour, hence the mask of 7 where the
        // registers have 15.
        const int greyOf[4] = {m.peek(0xD021) & 15, m.peek(0xD022) & 15, m.peek(0xD023) & 15, m.peek(0xD800) & 7};
        for (int code = 0; code < 4; ++code) EXPECT_EQ(prgtest::GreyOfColour(greyOf[code]), C64ScreenOf(*ws).greys[code]);
    }
    const std::vector<std::uint8_t> shown = prgtest::RenderCharacterScreen(m);
    // Mismatches are counted rather than asserted one by one, so a failure reports how many pixels
    // differ.
    int differences = 0;
    const std::vector<Sample> view = C64ViewOf(*ws);
    for (int i = 0; i < kFrameSamples; ++i) differences += shown[i] != view[i];
    EXPECT_EQ(differences, 0);
    // run returns true once the program has come back to its caller, so this also bounds how long
    // the exit may take.
    ASSERT_TRUE(m.run(1'000'000));  // a key: back to BASIC
    EXPECT_EQ(m.cpu.s, 0xF6);
}

// The cases with HiresCells::Among keep hires at 0, since the test then looks for colour RAM
// values below 8 among multicolour cells. The name becomes the test's suffix and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Looks, LookViewerRun,
    ::testing::Values(LookCase{"Bayer", DitherKind::Bayer, TrainIn::Grey, CellColours::Black, 0, 0},
                      LookCase{"FloydColours", DitherKind::FloydSteinberg, TrainIn::Grey, CellColours::BlackWhite, 0, 0},
                      LookCase{"BlueNoiseC64Colours", DitherKind::BlueNoise, TrainIn::C64, CellColours::BlackWhite, 0, 0},
                      LookCase{"BlueNoiseC64HiresCells", DitherKind::BlueNoise, TrainIn::C64, CellColours::BlackWhite, 0, 0,
                               SharedGreys::Classic, HiresCells::Among, Likeness::On, FlatLevels::On},
                      LookCase{"BlueNoiseC64DottedLevels", DitherKind::BlueNoise, TrainIn::C64, CellColours::BlackWhite, 0, 0,
                               SharedGreys::Classic, HiresCells::Among, Likeness::On, FlatLevels::Dotted},
                      LookCase{"AtkinsonC64", DitherKind::Atkinson, TrainIn::C64, CellColours::Black, 0, 0},
                      LookCase{"HiresC64Colours", DitherKind::BlueNoise, TrainIn::C64, CellColours::BlackWhite, 1, 1},
                      LookCase{"HiresBayerColours", DitherKind::Bayer, TrainIn::Grey, CellColours::BlackWhite, 1, 1},
                      LookCase{"BlueNoiseC64ChosenGreys", DitherKind::BlueNoise, TrainIn::C64, CellColours::Black, 0, 0,
                               SharedGreys::PerPicture},
                      LookCase{"BayerChosenGreys", DitherKind::Bayer, TrainIn::Grey, CellColours::Black, 0, 0,
                               SharedGreys::PerPicture}),
    [](const auto& info) { return std::string(info.param.name); });

// The colour looks' viewer: the VIC shows exactly the window's C64 view in the palette's colours.
class ColourViewerRun : public ::testing::TestWithParam<LookPreset> {};

TEST_P(ColourViewerRun, ShowsTheColourC64View) {
    auto ws = std::make_unique<Workspace>();
    NullDisplay display;
    Application app(*ws, display);
    const Picture colour = test::ColourPhotoLike(kFrameWidth, kFrameHeight, 5);
    // The frame gets the greys of the same picture that is then captured in colour, so both
    // describe one image.
    for (int i = 0; i < kFrameSamples; ++i) ws->frame(1)[i] = Sample(greyOf(colour.pixels()[std::size_t(i)]));
    ColourCapture(*ws, colour, 0);
    ws->settings.SourceLoaded = 1;
    ASSERT_TRUE(SetLookPreset(app, GetParam()));

    sim::C64Machine m;
    ASSERT_NO_FATAL_FAILURE(runSavedViewer(app, m));

    const C64Screen& screen = C64ScreenOf(*ws);
    // The loop below indexes viewColour for every pixel, so the test stops here if the look gave
    // no colour screen.
    ASSERT_TRUE(screen.inColour());
    const std::vector<std::uint8_t> shown = prgtest::RenderCharacterColours(m);
    int differences = 0;
    // The rendered pixels are C64 colour numbers. Each is looked up in the palette and converted
    // before it is compared with the view, which holds colours and not numbers.
    for (int i = 0; i < kFrameSamples; ++i)
        differences += look::ColourOf(look::kPepto[shown[std::size_t(i)]]) != screen.viewColour[std::size_t(i)];
    EXPECT_EQ(differences, 0);
    ASSERT_TRUE(m.run(1'000'000));
    EXPECT_EQ(m.cpu.s, 0xF6);
}

// The namer calls everything but Colour "ColourHires". A third preset needs a name of its own,
// because gtest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Looks, ColourViewerRun, ::testing::Values(LookPreset::Colour, LookPreset::ColourHires),
                         [](const auto& info) { return info.param == LookPreset::Colour ? "Colour" : "ColourHires"; });

}  // namespace
}  // namespace vz
