/*
 * Checks where the built C64 programs put things in memory, and that the animation's data is
 * enough to rebuild its pictures. Programs are made from computed or seeded screens and then
 * examined as file bytes through `fileOffset`. For animations the file is also started in the
 * simulated machine, so that packed records are unpacked before the test walks the record table
 * and applies the records itself. Other tests cover the limit on pictures, the fixed code size,
 * the accepted frame rates and the packing of a hires character set.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "c64/prg/animation_program.h"
#include "c64/prg/hires_charset.h"
#include "c64/prg/memory_map.h"
#include "c64/prg/prg_image.h"
#include "c64/prg/viewer_program.h"
#include <memory>

#include "prg_test_support.h"

namespace vz::c64 {
namespace {

using prgtest::ApplyRecord;
using prgtest::Screen;

// Turns a C64 address into an index in a program file that loads at $0801, counting the two load
// address bytes: $2000 is at 2 + $17FF = 6145. Addresses below $0801 have no place in the file.
constexpr std::size_t fileOffset(std::uint16_t address) { return 2 + (address - 0x0801); }

// Neighbouring bytes differ, so a character set placed one byte off does not compare equal.
std::array<std::uint8_t, 2048> sampleCharset() {
    std::array<std::uint8_t, 2048> c;
    for (std::size_t n = 0; n < c.size(); ++n) c[n] = static_cast<std::uint8_t>(n * 7 + 3);
    return c;
}

// The codes repeat after 251 places, which fits neither the 40 columns nor a 256-byte page, so a
// copy shifted by a row or a page is noticed. The seed shifts the pattern.
Screen sampleScreen(int seed) {
    Screen s;
    for (int n = 0; n < 1000; ++n) s[n] = static_cast<std::uint8_t>((n * 13 + seed * 31) % 251);
    return s;
}

TEST(PrgLayout, BasicLineIs10Sys2061) {
    const std::vector<std::uint8_t> expected{0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00};
    EXPECT_EQ(BasicStartLine(2061), expected);
    EXPECT_EQ(CodeStartAddress(), 2061);
    EXPECT_EQ(0x0801 + expected.size(), CodeStartAddress());
}

TEST(PrgLayout, ViewerPlacesCharsetAndScreenWhereTheVicLooks) {
    const auto charset = sampleCharset();
    const Screen screen = sampleScreen(1);
    for (CharacterMode mode : {CharacterMode::Multicolour, CharacterMode::Hires}) {
        const std::vector<std::uint8_t> prg = BuildViewerProgram(charset, screen, mode);
        ASSERT_EQ(prg.size(), fileOffset(0x2BE8));  // ends with the last screen byte, $2BE7
        EXPECT_EQ(prg[0], 0x01);
        EXPECT_EQ(prg[1], 0x08);
        const std::vector<std::uint8_t> line = BasicStartLine(2061);
        EXPECT_TRUE(std::equal(line.begin(), line.end(), prg.begin() + 2));
        EXPECT_TRUE(std::equal(charset.begin(), charset.end(), prg.begin() + fileOffset(0x2000)));
        EXPECT_TRUE(std::equal(screen.begin(), screen.end(), prg.begin() + fileOffset(0x2800)));
        // The code, then zero padding up to the character set.
        EXPECT_NE(prg[fileOffset(2061)], 0);
        EXPECT_EQ(prg[fileOffset(0x1FFF)], 0);
    }
}

// Keeps the source pictures beside the program, so that rebuilt screens can be compared with them.
struct Animation {
    std::vector<ScreenBytes> screens;
    AnimationProgram program;
};

// Each picture changes `changesPerFrame` random places to random codes below `codes`.
Animation buildAnimation(int count, std::uint32_t seed, int changesPerFrame, int codes = 256) {
    // The seed also picks the starting screen, whose codes go up to 250 whatever `codes` is. The
    // limit applies to the changed places only.
    std::mt19937 rng(seed);
    Animation a;
    ScreenBytes s = sampleScreen(static_cast<int>(seed));
    for (int f = 0; f < count; ++f) {
        for (int c = 0; c < changesPerFrame; ++c) s[rng() % 1000] = static_cast<std::uint8_t>(rng() % codes);
        a.screens.push_back(s);
    }
    a.program = BuildAnimationProgram(sampleCharset(), a.screens, 25, CharacterMode::Multicolour);
    return a;
}

TEST(PrgLayout, AnimationTableAndRecordsRebuildEveryPicture) {
    // 170 pictures of few codes reach under the KERNAL: those records load packed.
    for (int count : {1, 2, 3, 17, 120, 170}) {
        // Four possible codes make the 170 pictures' records pack well, and the test expects
        // `packed` for this count alone.
        const bool many = count == 170;
        const Animation a = buildAnimation(count, static_cast<std::uint32_t>(count), 150, many ? 4 : 256);
        const auto& prg = a.program.file;
        ASSERT_FALSE(prg.empty()) << count;
        ASSERT_GE(prg.size(), fileOffset(0x2FE8)) << count;  // at least up to the end of screen 1
        // The table holds `count` low bytes followed by `count` high bytes, hence twice the count.
        ASSERT_LE(fileOffset(a.program.tableAddress + 2 * count), prg.size()) << count;  // the whole table
        EXPECT_EQ(prg[0], 0x01);
        EXPECT_EQ(prg[1], 0x08);
        const auto charset = sampleCharset();
        EXPECT_TRUE(std::equal(charset.begin(), charset.end(), prg.begin() + fileOffset(0x2000)));
        EXPECT_TRUE(std::equal(a.screens[0].begin(), a.screens[0].end(), prg.begin() + fileOffset(0x2800)));
        // Screen 1 starts with the last picture because the loop is closed: the first step builds
        // picture 1 there, going from the last picture through picture 0.
        EXPECT_TRUE(std::equal(a.screens.back().begin(), a.screens.back().end(), prg.begin() + fileOffset(0x2C00)));
        EXPECT_LE(prg.size(), fileOffset(0xD000));  // never loads into the I/O area
        EXPECT_EQ(a.program.packed, many) << count;

        // Memory as the player sees it once started (packed records unpacked).
        auto m = std::make_unique<sim::C64Machine>();
        m->load(prg);
        // The machine must run before its memory is read, as packed records are not in their final
        // places after loading. Set-up makes the first $D018 write and the first picture switch
        // the second, so by then the unpacking is over.
        ASSERT_FALSE(m->sys(2061, 0));
        while (m->d018Writes.size() < 2) ASSERT_FALSE(m->run(100'000));
        auto memory = [&](std::uint16_t at) { return m->peekRam(at); };
        std::vector<std::uint8_t> ram(0x10000);
        // The records are read from this snapshot, while copy runs read through `memory`. Both
        // agree because the machine is not run again.
        for (int n = 0; n < 0x10000; ++n) ram[n] = memory(static_cast<std::uint16_t>(n));

        // Walk the loop twice from the table alone, as the player does: picture
        // t is built in screen t mod 2, which holds picture t - 2, by records
        // t - 1 and t (each from the picture before) or by record t alone.
        const std::uint16_t table = a.program.tableAddress;
        ASSERT_GT(table, 2061);
        // The same start as in the file: screen 0 holds picture 0 and screen 1 the last picture.
        std::array<Screen, 2> screen{a.screens[0], a.screens.back()};
        // Two loops are needed for an odd count, where a picture changes screens on the second
        // pass: with 3 pictures, picture 1 is built in screen 1 at step 1 and in screen 0 at step
        // 4.
        for (int step = 1; step <= 2 * count; ++step) {
            const int i = step % count;
            Screen& hidden = screen[step % 2];
            // With `recordStep` 1 a record leads from one picture to the next, so a screen two
            // pictures behind needs two. For 3 pictures, step 1 applies records 0 and 1. Adding
            // `count - 1` keeps the index from going negative at picture 0.
            const std::vector<int> records = a.program.recordStep == 1 ? std::vector{(i + count - 1) % count, i}
                                                                       : std::vector{i};
            for (int r : records) {
                // Record r has its low byte at `table + r` and its high byte `count` places later.
                const std::uint16_t at = static_cast<std::uint16_t>(prg[fileOffset(table + r)] |
                                                                    (prg[fileOffset(table + count + r)] << 8));
                EXPECT_EQ(at, a.program.recordAddress[r]);
                // Records keep clear of the table, the character set, both
                // screens, the copy code and the vectors.
                const bool low = at >= table + 2 * count && at < 0x2000;
                const bool high = at >= 0x3000 && at < 0xD000;
                const bool underIo = at >= 0xD000 && at < 0xE000;
                const bool top = at >= 0xE700 && at < 0xFFFA;
                ASSERT_TRUE(low || high || underIo || top) << count << " record " << r << " at " << at;
                // Changes `hidden` in place and returns the record's length, which the checks
                // below use to find its end.
                const auto used = ApplyRecord(std::span(ram).subspan(at), hidden, memory);
                ASSERT_TRUE(used.has_value());
                if (low) {
                    // The end is one past the last byte, so a record may finish exactly at the
                    // border but not cross it.
                    EXPECT_LE(at + *used, 0x2000u);
                }
                if (top) {
                    EXPECT_LE(at + *used, 0xFFFAu);
                }
                if (underIo) {
                    EXPECT_LE(at + *used, 0xE000u);
                }
            }
            EXPECT_EQ(hidden, a.screens[i]) << count << " step " << step;
        }
    }
}

// The reported number must be exact: that many pictures build, and one more does not.
TEST(PrgLayout, AnimationThatDoesNotFitSaysHowManyDo) {
    // Every picture is noise: about 1 KB per record.
    std::mt19937 rng(3);
    std::vector<ScreenBytes> screens;
    // 80 noise pictures need about 80 KB, more than the C64's 64 KB, so this build has to fail.
    for (int f = 0; f < 80; ++f) {
        ScreenBytes s;
        for (auto& b : s) b = static_cast<std::uint8_t>(rng());
        screens.push_back(s);
    }
    const AnimationProgram all = BuildAnimationProgram(sampleCharset(), screens, 10, CharacterMode::Multicolour);
    ASSERT_TRUE(all.file.empty());
    const int fit = all.framesThatFit;
    ASSERT_GT(fit, 30);
    ASSERT_LT(fit, 80);
    const std::vector<ScreenBytes> fitting(screens.begin(), screens.begin() + fit);
    const std::vector<ScreenBytes> oneMore(screens.begin(), screens.begin() + fit + 1);
    const AnimationProgram ok = BuildAnimationProgram(sampleCharset(), fitting, 10, CharacterMode::Multicolour);
    EXPECT_FALSE(ok.file.empty());
    // On success the number is simply the count of pictures given.
    EXPECT_EQ(ok.framesThatFit, fit);
    EXPECT_TRUE(BuildAnimationProgram(sampleCharset(), oneMore, 10, CharacterMode::Multicolour).file.empty());
}

// The table follows the code, so a table address that stays the same for different counts, rates
// and modes shows that the code's size depends on none of them.
TEST(PrgLayout, PlayerCodeSizeIsFixedAsTheMemoryMapStates) {
    // The README's memory map names $0CC8 as the table's address ($0CD9 with colours).
    for (int count : {1, 2, 200})
        for (int fps : {1, 50})
            for (CharacterMode mode : {CharacterMode::Multicolour, CharacterMode::Hires}) {
                const std::vector<ScreenBytes> screens(count, sampleScreen(count));
                EXPECT_EQ(BuildAnimationProgram(sampleCharset(), screens, fps, mode).tableAddress, 0x0CC8);
                // The screens stand in as colour data, since only the presence of colours matters
                // here. It makes the code $11 = 17 bytes longer.
                EXPECT_EQ(BuildAnimationProgram(sampleCharset(), screens, fps, mode, screens).tableAddress, 0x0CD9);
            }
}

TEST(PrgLayout, StillPicturesTakeTwoBytesEach) {
    const std::vector<ScreenBytes> screens(255, sampleScreen(3));
    const AnimationProgram p = BuildAnimationProgram(sampleCharset(), screens, 50, CharacterMode::Multicolour);
    ASSERT_FALSE(p.file.empty());
    // A picture equal to the one before has nothing to write, so its record is just the pair 0, 0
    // that ends a record.
    EXPECT_EQ(p.recordAddress[1] - p.recordAddress[0], 2);
}

TEST(PrgLayout, AnimationRefusesRatesOutside1To50) {
    const std::vector<ScreenBytes> screens(2, sampleScreen(3));
    // The values lie just outside both limits, plus a negative one. Below, 1 and 50 themselves
    // must be accepted.
    for (int fps : {0, 51, -1})
        EXPECT_THROW(BuildAnimationProgram(sampleCharset(), screens, fps, CharacterMode::Multicolour),
                     std::invalid_argument);
    for (int fps : {1, 50}) EXPECT_NO_THROW(BuildAnimationProgram(sampleCharset(), screens, fps, CharacterMode::Hires));
    // An empty list has no picture to show and is refused too, even at a valid rate.
    EXPECT_THROW(BuildAnimationProgram(sampleCharset(), {}, 25, CharacterMode::Multicolour), std::invalid_argument);
}

TEST(HiresCharset, OneBitPerPixelWhiteSet) {
    // The codebook is a 128 x 128 image of 16 x 16 characters, so character 17 is the second in
    // the second row and its bytes start at 17 * 8 = 136.
    std::vector<Sample> codebook(128 * 128, 0);
    // Character 17 (tile x 8, y 8): row 0 white at x = 0 and 7; row 3 all white.
    codebook[8 * 128 + 8] = 255;
    codebook[8 * 128 + 15] = 255;
    for (int x = 0; x < 8; ++x) codebook[11 * 128 + 8 + x] = 255;
    codebook[0] = 127;  // not white
    codebook[1] = 128;  // counts as white
    const auto bytes = PackHiresCharset(codebook.data());
    EXPECT_EQ(bytes[136], 0x81);
    EXPECT_EQ(bytes[139], 0xFF);
    // Pixel 0 with sample 127 stays clear and pixel 1 with 128 is set, which gives bit 6 alone:
    // $40.
    EXPECT_EQ(bytes[0], 0x40);
    // The sum shows that no other byte has a bit set, as bytes cannot be negative and cancel out.
    EXPECT_EQ(std::accumulate(bytes.begin(), bytes.end(), 0), 0x81 + 0xFF + 0x40);
}

}  // namespace
}  // namespace vz::c64
