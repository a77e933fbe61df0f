// Packing of the converted 8x8 codebook into the 2048-byte multicolour charset.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/c64_screen.h"
#include "app/display.h"
#include "c64/charset.h"

namespace vz {
namespace {

// Model: the byte of a row is read as a bit string, pair 0 first.
template <typename Samples>
std::uint8_t modelByte(const Samples& codebook, int character, int row) {
    // Building text and parsing it as base 2 keeps the model free of the shifts that packing would
    // use: levels 0, 68, 108, 149 give "11011000", which is 216.
    std::string bits;
    for (int pair = 0; pair < 4; ++pair) {
        // Characters lie 16 to a row in a 128-sample-wide layout, so character 17 starts at (8,
        // 8). Each pair is represented by its even column.
        const int x = (character % 16) * 8 + pair * 2;
        const int y = (character / 16) * 8 + row;
        switch (codebook[y * 128 + x]) {
            case 149: bits += "00"; break;
            case 68: bits += "01"; break;
            case 108: bits += "10"; break;
            case 0: bits += "11"; break;
            default: ADD_FAILURE() << "not a multicolour level at " << x << "," << y; return 0;
        }
    }
    return std::uint8_t(std::stoi(bits, nullptr, 2));
}

// Sets all 64 samples of one character square and leaves its neighbours alone; character must be 0
// to 255.
void fillCharacter(std::vector<Sample>& codebook, int character, int level) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) codebook[((character / 16) * 8 + y) * 128 + (character % 16) * 8 + x] = Sample(level);
}

// The sample and charset vectors are fresh for each test, but the Workspace is shared by the
// suite.
class Charset : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ws_ = new Workspace(); }
    static void TearDownTestSuite() {
        delete ws_;
        ws_ = nullptr;
    }
    void SetUp() override {
        // Settings survive in the shared Workspace, so without this reset the hires test would
        // make later tests pack zeros.
        ws().settings = Settings{};
        // Level 149 has code 00, so each untouched character packs to zero bytes, which stand out
        // from the stale 0xAA.
        codebook_.assign(128 * 128, Sample(149));
        charset_.fill(0xAA);  // stale bytes that packing must replace
    }
    // The converted 8x8 codebook and the character set packed from it.
    std::vector<Sample> codebook_;
    CharsetBytes charset_{};
    void pack() { charset_ = PackCharsetBytes(codebook_.data(), kClassicGreys, ws().settings.HiresMode == 1); }
    static Workspace& ws() { return *ws_; }
    static Workspace* ws_;
};
Workspace* Charset::ws_ = nullptr;

TEST_F(Charset, LevelCodes) {
    EXPECT_EQ(MulticolourCode(149), 0);
    EXPECT_EQ(MulticolourCode(68), 1);
    EXPECT_EQ(MulticolourCode(108), 2);
    EXPECT_EQ(MulticolourCode(0), 3);
}

TEST_F(Charset, RowOfFourLevelsPacksTo216) {
    // Left pixels of the pairs 0, 68, 108, 149 (the right pixels repeat them): 11 01 10 00.
    const int levels[4] = {0, 68, 108, 149};
    // Writes samples 0 to 7 only, which is row 0 of character 0. The other seven rows stay at 149
    // and must pack to 0.
    for (int p = 0; p < 4; ++p) {
        codebook_[2 * p] = Sample(levels[p]);
        codebook_[2 * p + 1] = Sample(levels[p]);
    }
    pack();
    EXPECT_EQ(charset_[0], 216);
    for (int r = 1; r < 8; ++r) EXPECT_EQ(charset_[r], 0);
}

TEST_F(Charset, OnlyTheEvenColumnsAreRead) {
    // If the odd columns counted, this row would pack to 255 instead of 0.
    for (int x = 1; x < 8; x += 2) codebook_[x] = 0;  // odd columns black
    pack();
    EXPECT_EQ(charset_[0], 0);
}

TEST_F(Charset, UniformCharacters) {
    struct Case {
        int level;
        std::uint8_t byte;
    };
    // Each fill overwrites the same square, so the cases need no reset. 108 comes after 68 because
    // its byte equals the stale fill: by then the charset holds 0x55, and 0xAA has to come from
    // packing.
    for (const Case c : {Case{0, 255}, Case{149, 0}, Case{68, 0x55}, Case{108, 0xAA}}) {
        fillCharacter(codebook_, 0, c.level);
        pack();
        for (int r = 0; r < 8; ++r) EXPECT_EQ(charset_[r], c.byte) << "level " << c.level << " row " << r;
    }
}

TEST_F(Charset, Character17ComesFromTheSquareAt8x8AndGoesToOffset136) {
    fillCharacter(codebook_, 17, 0);
    pack();
    // Eight bytes per character puts character 17 at 17 * 8 = 136. Checking all 2048 bytes also
    // shows that nothing spills into neighbours.
    for (int n = 0; n < 2048; ++n) EXPECT_EQ(charset_[n], (n >= 136 && n <= 143) ? 255 : 0) << "byte " << n;
    // The square's top-left sample is (8, 8) of the 128 x 128 layout.
    EXPECT_EQ(codebook_[8 * 128 + 8], 0);
    EXPECT_EQ(codebook_[8 * 128 + 7], 149);
    EXPECT_EQ(codebook_[7 * 128 + 8], 149);
}

TEST_F(Charset, HiresGivesAllZeroBytes) {
    // In multicolour this black character would pack to 255s, so the zeros below come from the
    // mode and not from the data.
    fillCharacter(codebook_, 3, 0);
    ws().settings.HiresMode = 1;
    pack();
    for (int n = 0; n < 2048; ++n) ASSERT_EQ(charset_[n], 0) << "byte " << n;
}

TEST_F(Charset, ConvertedRandomCodebookMatchesTheModel) {
    NullDisplay display;
    Application app(ws(), display);
    for (int strength = 0; strength <= 3; ++strength)
        for (int additive = 0; additive <= 1; ++additive) {
            // Gives the eight combinations of strength and additive the seeds 0 to 7, one each.
            std::mt19937 rng(unsigned(strength * 2 + additive));
            for (Sample& s : ws().codebook(BlockKind::Char8x8)) s = Sample(rng() % 256);
            ws().settings.DitherStrength = strength;
            ws().settings.AdditiveDither = additive;
            app.views.ShowCodebook8x8();  // converts in multicolour mode
            // The model reads the converted samples kept beside the charset, so this compares the
            // packing alone; the dithering is not recomputed here.
            const C64Screen& shown = C64ScreenOf(ws());
            for (int i = 0; i < 256; ++i)
                for (int r = 0; r < 8; ++r)
                    ASSERT_EQ(shown.charset[8 * i + r], modelByte(shown.codebook8x8, i, r))
                        << "character " << i << " row " << r << " s " << strength << " add " << additive;
        }
}

}  // namespace
}  // namespace vz
