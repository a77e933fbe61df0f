// The programs laid out elsewhere (another VIC bank, screen, set, load
// address), run in the simulated C64: they show what the default layout
// shows, BASIC gets bank 0 back, and layouts that cannot work are refused
// naming the address.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "c64/prg/animation_program.h"
#include "c64/prg/interlaced_viewer.h"
#include "c64/prg/program_layout.h"
#include "c64/prg/viewer_program.h"
#include "prg_test_support.h"

namespace vz::c64 {
namespace {

std::array<std::uint8_t, 2048> randomCharset(std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::array<std::uint8_t, 2048> c;
    for (auto& b : c) b = static_cast<std::uint8_t>(rng());
    return c;
}

std::vector<ScreenBytes> randomScreens(int count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<ScreenBytes> s(count);
    for (auto& screen : s)
        for (auto& b : screen) b = static_cast<std::uint8_t>(rng());
    return s;
}

ProgramLayout layout(int bank, std::optional<std::uint16_t> screen, std::optional<std::uint16_t> charset,
                     std::uint16_t load = 0x0801) {
    return {bank, screen, charset, load};
}

// Starts a program where its file loads: RUN's SYS, or SYS to the load address.
std::unique_ptr<sim::C64Machine> started(const std::vector<std::uint8_t>& file) {
    auto m = std::make_unique<sim::C64Machine>();
    m->keyAfterCalls = ~0ull;
    const std::uint16_t at = m->load(file);
    const std::uint16_t sys = at == 0x0801 ? prgtest::SysAddressOfBasicLine(*m).value_or(0) : at;
    EXPECT_NE(sys, 0);
    EXPECT_FALSE(m->sys(sys, 0));
    return m;
}

// The picture the VIC shows a few frames after the start; then ends the program.
std::vector<std::uint8_t> shownThenEnded(sim::C64Machine& m) {
    EXPECT_FALSE(m.run(5ull * sim::kCyclesPerFrame));
    std::vector<std::uint8_t> shown = prgtest::RenderCharacterScreen(m);
    m.keyAfterCalls = m.getinCalls;  // the viewer's GETIN
    m.holdSpace(60'000);            // the players' keyboard scan
    bool returned = false;
    for (int n = 0; n < 100 && !returned; ++n) returned = m.run(50'000);
    EXPECT_TRUE(returned);
    EXPECT_EQ(m.peek(0xDD00) & 3, 3) << "BASIC's bank 0 back";
    EXPECT_EQ(m.peek(0xD018), 0x15);
    return shown;
}

TEST(ProgramLayout, ViewersInOtherBanksShowWhatTheDefaultShows) {
    const auto charset = randomCharset(1);
    const ScreenBytes screen = randomScreens(1, 2)[0], colours = randomScreens(1, 3)[0];
    const std::vector<std::uint8_t> expected = shownThenEnded(*started(BuildViewerProgram(
        charset, screen, CharacterMode::Multicolour, std::span<const std::uint8_t, 1000>(colours))));
    for (const ProgramLayout& l : {layout(1, 0x4400, 0x5000), layout(2, 0x8400, 0xA000), layout(3, 0xC000, 0xC800),
                                   layout(0, std::nullopt, std::nullopt, 0x1000), layout(1, 0x4800, 0x5000, 0x4000),
                                   layout(0, std::nullopt, std::nullopt, 0x0800)}) {
        const std::string what = "bank " + std::to_string(l.vicBank) + " load " + HexAddress(l.loadAddress);
        const auto file =
            BuildViewerProgram(charset, screen, CharacterMode::Multicolour, std::span<const std::uint8_t, 1000>(colours), l);
        EXPECT_EQ(file[0] | (file[1] << 8), l.loadAddress) << what;
        EXPECT_EQ(shownThenEnded(*started(file)), expected) << what;
    }
    // The interlaced viewer's first picture, a bank up.
    const auto second = randomCharset(4);
    const ScreenBytes secondScreen = randomScreens(1, 5)[0];
    const auto interlaced = [&](const ProgramLayout& l) {
        return shownThenEnded(*started(
            BuildInterlacedViewerProgram({charset, screen}, {second, secondScreen}, colours, l)));
    };
    EXPECT_EQ(interlaced(layout(1, 0x6800, 0x6000)), interlaced({}));
}

TEST(ProgramLayout, PlayersInOtherBanksPlayEveryPicture) {
    const auto charset = randomCharset(6);
    const std::vector<ScreenBytes> screens = randomScreens(6, 7);
    for (const ProgramLayout& l : {layout(1, 0x4000, 0x6000), layout(2, 0x8000, 0xA000), layout(3, 0xC000, 0xC800),
                                   layout(0, 0x2800, 0x2000, 0x1000)}) {
        const std::string what = "bank " + std::to_string(l.vicBank) + " screen " + HexAddress(*l.screen);
        PlayerOptions options;
        options.layout = l;
        const AnimationProgram p = BuildAnimationProgram(charset, screens, 25, CharacterMode::Multicolour, {}, {}, options);
        ASSERT_FALSE(p.file.empty()) << what;
        ASSERT_TRUE(p.lateFrames.empty()) << what;
        const auto m = started(p.file);
        while (m->d018Writes.size() < 14) ASSERT_FALSE(m->run(100'000)) << what;
        EXPECT_EQ(m->peek(0xDD00) & 3, 3 - l.vicBank) << what;
        EXPECT_TRUE(prgtest::WritesOnDisplayedLines(*m, 0).empty()) << what;
        const int bank = l.vicBank * 0x4000;
        for (std::size_t k = 0; k < 14; ++k) {
            const sim::D018Write& w = m->d018Writes[k];
            EXPECT_EQ(w.shown, screens[k % screens.size()]) << what << " picture " << k;
            EXPECT_EQ(bank + (w.value >> 4) * 0x400, *l.screen + (k % 2) * 0x400) << what << " picture " << k;
            EXPECT_EQ(bank + ((w.value >> 1) & 7) * 0x800, *l.charset) << what;
        }
        for (int n = 0; n < 2048; ++n) ASSERT_EQ(m->peek(static_cast<std::uint16_t>(*l.charset + n)), charset[n]);
        shownThenEnded(*m);
    }
}

TEST(ProgramLayout, ImpossibleLayoutsAreRefusedNamingTheAddress) {
    struct Case {
        ProgramLayout layout;
        const char* says;
    };
    const Case cases[] = {
        {layout(0, std::nullopt, 0x1000), "$1000"},  // the character ROM in bank 0
        {layout(2, 0x9400, 0xA000), "$9400"},        // and in bank 2
        {layout(0, 0x2100, std::nullopt), "$2100"},  // not on a 1 KB step
        {layout(0, 0x2800, 0x2400), "$2400"},        // not on a 2 KB step
        {layout(0, 0x4400, std::nullopt), "$4400"},  // outside the bank
        {layout(3, 0xC000, 0xD000), "$D000"},        // beyond what LOAD writes
        {layout(0, 0x2000, std::nullopt), "$2000"},  // over the set
        {layout(0, std::nullopt, std::nullopt, 0x3000), "$3000"},  // below the program
        {layout(0, 0x0800, std::nullopt), "$0800"},  // over BASIC's line and the code
        {layout(2, 0xA400, 0x8000), "$A800"},        // the viewer's colours under BASIC's ROM
        {layout(0, std::nullopt, std::nullopt, 0xFFF0), "$FFF0"},  // code wrapping past $FFFF
        {layout(0, std::nullopt, std::nullopt, 0xD000), "$D000"},  // code where LOAD cannot write
        {layout(0, std::nullopt, std::nullopt, 0x0000), "$0000"},  // over the zero page and the stack
        {layout(0, std::nullopt, std::nullopt, 0x0400), "$0400"},  // over the text screen the exit clears
    };
    const auto charset = randomCharset(8);
    const std::vector<ScreenBytes> screens = randomScreens(3, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        try {
            BuildViewerProgram(charset, screens[0], CharacterMode::Multicolour, screens[1], c.layout);
            ADD_FAILURE() << "the viewer was built";
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_THROW(BuildInterlacedViewerProgram({charset, screens[0]}, {charset, screens[1]}, screens[2], c.layout),
                     LayoutError);
        if (std::string(c.says) == "$A800") continue;  // the player banks BASIC out
        PlayerOptions options;
        options.layout = c.layout;
        EXPECT_THROW(BuildAnimationProgram(charset, screens, 25, CharacterMode::Multicolour, {}, {}, options),
                     LayoutError);
    }
}

// On a cartridge the player unpacks with the cartridge's ROM in place at
// $8000-$BFFF: its code and its unrolled copy may not lie there (the .prg
// player, with no cartridge in, plays the same layouts).
TEST(ProgramLayout, TheCartridgePlayerKeepsItsCodeOutOfTheRomWindow) {
    struct Case {
        ProgramLayout layout;
        const char* says;
    };
    const Case cases[] = {
        {layout(2, 0xA000, 0xA800), "the unrolled copy at $B100"},  // past the tables after the screens
        {layout(2, 0xA000, 0xA800, 0x8000), "its code at $8000"},
    };
    const auto charset = randomCharset(8);
    const std::vector<ScreenBytes> screens = randomScreens(3, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        PlayerOptions options;
        options.layout = c.layout;
        EXPECT_FALSE(BuildAnimationProgram(charset, screens, 25, CharacterMode::Multicolour, {}, {}, options)
                         .file.empty());
        options.cartridge = true;
        try {
            BuildAnimationProgram(charset, screens, 25, CharacterMode::Multicolour, {}, {}, options);
            ADD_FAILURE() << "the cartridge was built";
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vz::c64
