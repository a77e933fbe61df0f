// The player as assembler source, assembled by ACME and by ca65/ld65: the
// bytes of the program file built with the same settings, with vz_init and
// vz_next_frame where the program has them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "app/commands/save_prg.h"
#include "c64/export/player_source.h"
#include "prg_test_support.h"
#include "external_tools.h"
#include "temp_folder.h"

namespace vz::c64 {
namespace {

using vz::Application;
using vz::NullDisplay;
using vz::Workspace;

// One player to build. `changes` is how many random places are rewritten before each picture, and
// an empty `layout` leaves the builder's defaults in place.
struct SourceCase {
    const char* name;
    int count, changes;
    bool colours, interlaced;
    ProgramLayout layout;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

// Builds the case's program from a fixed seed, so a case gives the same pictures each time. The
// screens carry over from picture to picture, so each differs from the one before in at most
// `changes` places.
AnimationProgram programOf(const SourceCase& c) {
    std::mt19937 rng(4);
    std::vector<ScreenBytes> screens, second, colours;
    ScreenBytes s{}, t{};
    for (int f = 0; f < c.count; ++f) {
        for (int k = 0; k < c.changes; ++k) {
            s[rng() % 1000] = static_cast<std::uint8_t>(rng() % 8);
            t[rng() % 1000] = static_cast<std::uint8_t>(rng() % 8);
        }
        screens.push_back(s);
        second.push_back(t);
        ScreenBytes col;
        // Fills the colours with 8, 9, 8, 9 and so on: bit 3 keeps the cells multicolour, and the
        // low bits make each picture's colours differ from the last.
        col.fill(static_cast<std::uint8_t>(8 + f % 2));
        colours.push_back(col);
    }
    std::array<std::uint8_t, 2048> charset{};
    // A pattern that is not constant, so a charset byte put in the wrong place shows up in the
    // comparison.
    for (std::size_t n = 0; n < charset.size(); ++n) charset[n] = static_cast<std::uint8_t>(n * 5);
    PlayerOptions options;
    options.entryPoints = true;
    options.layout = c.layout;
    // The second field uses the same character set but its own screens, `second`, which change at
    // other random places.
    if (c.interlaced) options.alternate = {charset, second};
    return BuildAnimationProgram(charset, screens, 10, CharacterMode::Multicolour,
                                 c.colours ? colours : std::vector<ScreenBytes>{}, {}, options);
}

class PlayerSource : public ::testing::TestWithParam<SourceCase> {};

// Each assembler is tried on its own if installed. Both get a source made from the same `p`, so
// the bytes of `p.file` are the one reference.
TEST_P(PlayerSource, AssemblesToTheProgramsBytes) {
    const AnimationProgram p = programOf(GetParam());
    ASSERT_FALSE(p.file.empty()) << p.framesThatFit;
    test::TempFolder dir;
    if (prgtest::ToolAvailable("acme")) {
        std::ofstream(dir / "player.a") << BuildPlayerSource(p, AsmSyntax::Acme);
        ASSERT_TRUE(prgtest::RunTool(dir.path(), "acme -f cbm -o player.prg -l syms.txt player.a"))
            << prgtest::ToolOutput(dir.path());
        // `-f cbm` puts the two-byte load address in front, so the whole file can be compared,
        // header included.
        EXPECT_EQ(test::ReadFileBytes(dir / "player.prg"), p.file);
        const auto symbols = prgtest::AcmeSymbols(dir / "syms.txt");
        EXPECT_EQ(symbols.at("vz_init"), p.initAddress);
        EXPECT_EQ(symbols.at("vz_next_frame"), p.nextFrameAddress);
        EXPECT_TRUE(symbols.contains("vz_record_0"));
    }
    if (prgtest::ToolAvailable("ca65") && prgtest::ToolAvailable("ld65")) {
        std::ofstream(dir / "player.s") << BuildPlayerSource(p, AsmSyntax::Ca65);
        // The program file starts with its load address, low byte first: $01, $08 gives $0801.
        const int load = p.file[0] | (p.file[1] << 8);
        // The stack symbols are set so that the linker's memory area runs up to $10000. A program
        // reaching high memory would otherwise overflow the area that the `none` target leaves for
        // it.
        ASSERT_TRUE(prgtest::RunTool(dir.path(), "ca65 player.s -o player.o && ld65 -t none -S " +
                                                     std::to_string(load) +
                                                     " -D __STACKSTART__=0x10000 -D __STACKSIZE__=0 player.o -o player.bin"))
            << prgtest::ToolOutput(dir.path());
        // The linker writes no load address here, so the first two bytes of the program file are
        // left out of the comparison.
        EXPECT_EQ(test::ReadFileBytes(dir / "player.bin"), std::vector<std::uint8_t>(p.file.begin() + 2, p.file.end()));
    }
    // The skip comes last, so a comparison that could be run has already been made, and a failure
    // in it still counts.
    if (!prgtest::ToolAvailable("acme") || !prgtest::ToolAvailable("ca65"))
        GTEST_SKIP() << "acme or ca65/ld65 is not installed (Debian packages acme, cc65)";
}

// The last case moves the graphics to VIC bank 1 ($4000-$7FFF) and the load address to $1000, so
// the source must follow the layout and not fixed addresses.
INSTANTIATE_TEST_SUITE_P(
    Players, PlayerSource,
    ::testing::Values(SourceCase{"Plain", 6, 40, false, false, {}},
                      SourceCase{"CellColours", 5, 40, true, false, {}},
                      SourceCase{"Interlaced", 4, 40, true, true, {}},
                      SourceCase{"Packed", 200, 60, false, false, {}},
                      SourceCase{"Bank1LoadedAt1000", 6, 40, false, false, {1, 0x4000, 0x6000, 0x1000}}),
    [](const auto& info) { return std::string(info.param.name); });

// The save: the source of the clip's player assembles to the animation the
// same settings save with entry points.
TEST(PlayerSource, TheSavedSourceIsTheSavedAnimationWithEntryPoints) {
    if (!prgtest::ToolAvailable("acme")) GTEST_SKIP() << "acme is not installed (Debian package acme)";
    Workspace ws;
    NullDisplay display;
    Application app{ws, display};
    test::TempFolder dir;
    prgtest::FillCodebook(ws, 5);
    prgtest::FillFrames(ws, 1, 4, 9);
    // Frame 1 starts at offset 0, and the four frames filled above are the ones to be saved.
    ws.settings.SourceFrame = 1;
    ws.settings.SourceFrameOffset = 0;
    ws.settings.FrameCount = 4;
    ws.settings.SourceLoaded = 1;
    app.programOptions.layout = {1, 0x4000, 0x6000, 0x0801};
    ASSERT_TRUE(SaveC64PlayerSource(app, dir / "player.a", 25, AsmSyntax::Acme).ok);
    // A syntax that cannot be written comes back as a failed result here, where BuildPlayerSource
    // itself throws.
    EXPECT_FALSE(SaveC64PlayerSource(app, dir / "player.asm", 25, AsmSyntax::KickAssembler).ok);
    // Turned on only after the source was saved: the source has the entry points even with this
    // option off, and the animation needs it on to match.
    app.programOptions.entryPoints = true;
    ASSERT_TRUE(SaveC64Animation(app, dir / "anim.prg", 25).ok);
    ASSERT_TRUE(prgtest::RunTool(dir.path(), "acme -f cbm -o player.prg player.a")) << prgtest::ToolOutput(dir.path());
    EXPECT_EQ(test::ReadFileBytes(dir / "player.prg"), test::ReadFileBytes(dir / "anim.prg"));
    // Without entry points the file must differ, or the equality above would say nothing about
    // them.
    app.programOptions.entryPoints = false;
    ASSERT_TRUE(SaveC64Animation(app, dir / "plain.prg", 25).ok);
    EXPECT_NE(test::ReadFileBytes(dir / "plain.prg"), test::ReadFileBytes(dir / "anim.prg"));
}

TEST(PlayerSource, KickAssemblerIsNotWritten) {
    const AnimationProgram p = programOf({"Plain", 2, 10, false, false, {}});
    EXPECT_THROW(BuildPlayerSource(p, AsmSyntax::KickAssembler), std::invalid_argument);
}

}  // namespace
}  // namespace vz::c64
