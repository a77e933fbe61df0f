// Grey-to-C64 conversion: the worked examples, and the whole conversion of the
// Workspace buffers checked against a separately written per-pixel model.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app/application.h"
#include "app/display.h"
#include "c64/c64_conversion.h"
#include "c64_screen_parts.h"

namespace vz {
namespace {

// Checks the grey-to-C64 conversion by computing each expected pixel a second way. The model works
// from one coordinate at a time: it picks the sample to read, shifts it by a matrix cell, clamps
// it and looks up the level. The small tests pass hand-made buffers to ConvertToC64 through the
// convert helpers and compare fixed numbers or properties. The parameterised suite fills the
// buffers of one shared Workspace, sets the mode, converts through Application and compares first
// the converted samples, then the drawn pictures. The same Mode drives both sides, so the settings
// and the model cannot drift apart.
constexpr int kM4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// Three rows but still four columns, so the row index wraps at 3 while the column index wraps at
// 4. The row count is passed to ConvertToC64 beside the pointer.
constexpr int kM3[3][4] = {{2, 9, 0, 6}, {11, 5, 8, 3}, {7, 1, 4, 10}};

// ---- model: one output pixel at a time, from explicit level thresholds --------

struct Mode {
    // The tests fill this by position, so the field order matters: {1, 0, 0, 2} is hires, four
    // levels, subtractive, strength 2. The first three are 0 or 1; strength is a shift count from
    // 0 to 3.
    int hires, two, additive, strength;
};

// Expects v already clamped to 0..255. With four levels, a value above 255 would fall through the
// bands to -1, which matches no real level and so would show up as a failure.
int modelLevel(int v, bool twoLevels) {
    if (twoLevels) return v >= 128 ? 255 : 0;
    struct Band { int upTo, level; };
    // Each bound is inclusive and is the midpoint of two neighbouring levels, rounded down: (0 +
    // 68) / 2 = 34, (68 + 108) / 2 = 88, (108 + 149) / 2 = 128. A value halfway between two levels
    // therefore goes to the darker one.
    static constexpr Band kBands[] = {{34, 0}, {88, 68}, {128, 108}, {255, 149}};
    for (const Band& b : kBands)
        if (v <= b.upTo) return b.level;
    return -1;
}

// Follows the conversion for one pixel without looking at any other output pixel. In multicolour,
// x = 5 reads sample 4 and uses matrix column 2, exactly as x = 4 does, so both halves of a fat
// pixel agree.
int modelPixel(const std::vector<int>& src, int w, int x, int y, bool sprites, const Mode& m) {
    const bool fat = m.hires == 0;
    const int readX = fat ? x - (x % 2) : x;  // a fat pixel takes its left sample
    const int k = fat ? x / 2 : x;
    const int cell = sprites ? kM3[y % 3][k % 4] : kM4[y % 4][k % 4];
    // Strength 0 needs its own case because cell * (1 << 0) would still apply the plain matrix: a
    // sample of 35 under cell 15 would drop to 20 and become 0 instead of 68.
    const int offset = m.strength == 0 ? 0 : cell * (1 << m.strength);
    // The largest offset is 15 * 8 = 120, so the sum can leave 0..255 on either side and has to be
    // clamped before the level is chosen.
    int v = src[y * w + readX] + (m.additive ? offset : -offset);
    if (v > 255) v = 255;
    if (v < 0) v = 0;
    // The two-level split needs both flags; in multicolour the two-colour setting is ignored.
    return modelLevel(v, m.hires == 1 && m.two == 1);
}

std::vector<int> model(const std::vector<int>& src, int w, int h, bool sprites, const Mode& m) {
    std::vector<int> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[y * w + x] = modelPixel(src, w, x, y, sprites, m);
    return out;
}

// ---- helpers --------------------------------------------------------------------

DitherSettings settingsOf(const Mode& m) { return {m.hires, m.two, m.additive, m.strength}; }

// Chooses the matrix together with its row count. The two must change as a pair, or rows would be
// read past the 3-row matrix or the fourth row of the other one would be skipped.
std::vector<Sample> convert(const std::vector<Sample>& src, int w, int h, const Mode& m, bool sprites = false) {
    std::vector<Sample> dst(src.size(), 0);
    if (sprites)
        ConvertToC64(src.data(), dst.data(), w, h, &kM3[0][0], 3, settingsOf(m));
    else
        ConvertToC64(src.data(), dst.data(), w, h, &kM4[0][0], 4, settingsOf(m));
    return dst;
}

// One sample at (x, y) of an otherwise black w x h buffer, converted.
int convertOne(int sample, int x, int y, const Mode& m, bool sprites = false) {
    // The position must lie inside 8 x 8. In multicolour an odd x would read the black sample to
    // its left instead of the given one, so the callers use hires modes.
    const int w = 8, h = 8;
    std::vector<Sample> src(w * h, 0);
    src[y * w + x] = Sample(sample);
    return convert(src, w, h, m, sprites)[y * w + x];
}

// Copies the first n elements, widened to int so that they compare directly with the model's
// vectors. The buffer must hold at least n elements.
template <typename Buffer>
std::vector<int> asInts(const Buffer& b, std::size_t n) {
    return std::vector<int>(b.begin(), b.begin() + n);
}

// ---- quantisers -------------------------------------------------------------------

TEST(Quantise, FourLevelBoundariesTieToTheLowerLevel) {
    // Lists both sides of each boundary (34 and 35, 88 and 89, 128 and 129) as well as the levels
    // themselves, which must map to themselves.
    const std::pair<int, int> cases[] = {{0, 0},    {34, 0},    {35, 68},   {68, 68},   {88, 68},  {89, 108},
                                         {108, 108}, {128, 108}, {129, 149}, {149, 149}, {255, 149}};
    for (auto [v, want] : cases) EXPECT_EQ(Quantise4(v), want) << "v = " << v;
    // The sweep over all 256 inputs also ties the model's bands to the real quantiser, so the
    // later model comparisons rest on a checked table.
    for (int v = 0; v <= 255; ++v) EXPECT_EQ(Quantise4(v), modelLevel(v, false)) << "v = " << v;
}

TEST(Quantise, TwoLevelSplitsBetween127And128) {
    EXPECT_EQ(Quantise2(0), 0);
    EXPECT_EQ(Quantise2(127), 0);
    EXPECT_EQ(Quantise2(128), 255);
    EXPECT_EQ(Quantise2(255), 255);
    for (int v = 0; v <= 255; ++v) EXPECT_EQ(Quantise2(v), modelLevel(v, true)) << "v = " << v;
}

// ---- worked examples ------------------------------------------------------------

TEST(ConvertToC64, WorkedExamples) {
    struct Case {
        const char* what;
        int sample, x, y;
        Mode mode;
        int want;
    };
    const Case cases[] = {
        // Dither4x4[1][3] = 6, << 2 = 24.
        {"subtractive s2: 100 - 24 = 76", 100, 3, 1, {1, 0, 0, 2}, 68},
        {"additive s2: 100 + 24 = 124", 100, 3, 1, {1, 0, 1, 2}, 108},
        // Dither4x4[3][0] = 15, << 3 = 120.
        {"additive clamps at 255 (four levels)", 255, 0, 3, {1, 0, 1, 3}, 149},
        {"additive clamps at 255 (two levels)", 255, 0, 3, {1, 1, 1, 3}, 255},
        // Dither4x4[3][0] = 15, << 2 = 60.
        {"subtractive clamps at 0", 10, 0, 3, {1, 0, 0, 2}, 0},
        {"strength 0 is no dither, not the plain matrix", 35, 0, 3, {1, 0, 0, 0}, 68},
        {"strength 0, additive has no effect", 34, 0, 3, {1, 0, 1, 0}, 0},
        // Dither4x4[1][2] = 14: s1 28, s2 56, s3 112.
        {"s1: 120 - 28 = 92", 120, 2, 1, {1, 0, 0, 1}, 108},
        {"s2: 120 - 56 = 64", 120, 2, 1, {1, 0, 0, 2}, 68},
        {"s3: 120 - 112 = 8", 120, 2, 1, {1, 0, 0, 3}, 0},
        {"s3 additive: 20 + 112 = 132", 20, 2, 1, {1, 0, 1, 3}, 149},
        {"two levels: 140 - 28 = 112", 140, 2, 1, {1, 1, 0, 1}, 0},
        {"two levels: 156 - 28 = 128", 156, 2, 1, {1, 1, 0, 1}, 255},
    };
    // The text in each case is printed on failure, since the loop gives every case the same source
    // line.
    for (const Case& c : cases) EXPECT_EQ(convertOne(c.sample, c.x, c.y, c.mode), c.want) << c.what;
}

TEST(ConvertToC64, UniformGrey40SubtractiveStrength3) {
    // 16 x 8 repeats the 4 x 4 matrix four times across and twice down, so a wrong wrap in either
    // direction shows.
    const int w = 16, h = 8;
    const std::vector<Sample> src(w * h, 40);
    const auto out = convert(src, w, h, {1, 0, 0, 3});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int m = kM4[y % 4][x % 4];
            // Matrix value 0 leaves v = 40 (68); value 1 gives v = 32 (0), and larger ones less.
            EXPECT_EQ(out[y * w + x], m == 0 ? 68 : 0) << x << "," << y << " matrix " << m;
        }
}

TEST(ConvertToC64, MulticolourReadsOnlyTheLeftPixelOfEachPair) {
    const int w = 16, h = 4;
    std::vector<Sample> src(w * h);
    // The parity of i equals the parity of x because the width is even, so each left pixel is 0
    // and each right pixel 255.
    for (int i = 0; i < w * h; ++i) src[i] = (i % 2) ? 255 : 0;
    for (int s = 0; s <= 3; ++s) {
        // Subtracting from 0 clamps to 0 at any strength. Had a right pixel been read, even the
        // largest offset would leave 255 - 120 = 135, which becomes 149.
        const auto out = convert(src, w, h, {0, 0, 0, s});
        for (Sample q : out) EXPECT_EQ(q, 0) << "s = " << s;
    }
    // And the other way round: the odd pixel's darkness is ignored too.
    for (int i = 0; i < w * h; ++i) src[i] = (i % 2) ? 0 : 255;
    // At strength 2 the largest offset is 60, so a left sample of 255 stays at 195 or more and
    // cannot become 0. A darker result would have to come from the right pixel.
    const auto out = convert(src, w, h, {0, 0, 0, 2});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; x += 2) {
            EXPECT_EQ(out[y * w + x], out[y * w + x + 1]);
            EXPECT_NE(out[y * w + x], 0);
        }
}

TEST(ConvertToC64, MulticolourPairsUseThePairNumberAsColumn) {
    // Pair k = x / 2 selects column k mod 4: on row 1 the pairs see 12, 4, 14, 6.
    const int w = 8, h = 2;
    const std::vector<Sample> src(w * h, 130);
    const auto out = convert(src, w, h, {0, 0, 0, 2});
    // 130 - 48 = 82 -> 68; 130 - 16 = 114 -> 108; 130 - 56 = 74 -> 68; 130 - 24 = 106 -> 108.
    const int want[8] = {68, 68, 108, 108, 68, 68, 108, 108};
    // Row 0 is converted too, but the expected values belong to row 1, hence the index w + x.
    for (int x = 0; x < w; ++x) EXPECT_EQ(out[w + x], want[x]) << "x = " << x;
}

TEST(ConvertToC64, TwoColoursHasNoEffectInMulticolour) {
    // A fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    const int w = 64, h = 16;
    std::vector<Sample> src(w * h);
    for (Sample& s : src) s = Sample(rng() % 256);
    for (int s = 0; s <= 3; ++s) {
        const auto four = convert(src, w, h, {0, 0, 0, s});
        const auto two = convert(src, w, h, {0, 1, 0, s});
        EXPECT_EQ(four, two);
        for (Sample q : two) EXPECT_TRUE(q == 0 || q == 68 || q == 108 || q == 149) << int(q);
    }
}

TEST(ConvertToC64, RowPeriodIsThreeForSpritesAndFourOtherwise) {
    const int w = 16, h = 12;
    std::vector<Sample> src(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src[y * w + x] = Sample(60 + 4 * x);  // same in every row
    const auto sprites = convert(src, w, h, {1, 0, 0, 3}, true);
    const auto chars = convert(src, w, h, {1, 0, 0, 3}, false);
    // The bound is set by the longer period: y stops at 7, so y + 4 reaches the last row, 11, and
    // y + 3 stays inside as well. Since the source rows are identical, any difference between
    // output rows comes from the matrix.
    for (int y = 0; y + 4 < h; ++y)
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(sprites[y * w + x], sprites[(y + 3) * w + x]);
            EXPECT_EQ(chars[y * w + x], chars[(y + 4) * w + x]);
        }
    // x 8 (sample 92) sees 2 in row 0 of Dither3x4 and 0 in Dither4x4: 92 - 16 = 76 against 92.
    EXPECT_EQ(sprites[8], 68);
    EXPECT_EQ(chars[8], 108);
    // The period checks alone would accept a wrong matrix with the right number of rows; the model
    // pins the actual values.
    EXPECT_EQ(asInts(sprites, sprites.size()), model(asInts(src, src.size()), w, h, true, {1, 0, 0, 3}));
    EXPECT_EQ(asInts(chars, chars.size()), model(asInts(src, src.size()), w, h, false, {1, 0, 0, 3}));
}

// ---- the three Workspace conversions against the model ---------------------------

enum class Input { Random, Gradient };

// w must be the row width of the buffer's layout, as the gradient derives x and y from it. The
// gradient ignores the seed and wraps at 256: x = 86 in row 0 gives 258, stored as 2.
void fill(std::vector<Sample>& buffer, int w, Input input, unsigned seed) {
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const int x = int(i % w), y = int(i / w);
        buffer[i] = input == Input::Random ? Sample(rng() % 256) : Sample((x * 3 + y * 5) % 256);
    }
}

using WorkspaceCase = std::tuple<int /*hires*/, int /*two*/, int /*additive*/, int /*strength*/, int /*block mode*/,
                                 Input>;

// One Workspace serves the whole suite, so a test must write everything its result depends on.
// Each one refills the three source buffers and sets all five dither and block settings before
// converting.
class WorkspaceConversion : public ::testing::TestWithParam<WorkspaceCase> {
protected:
    static void SetUpTestSuite() { ws_ = new Workspace(); }
    static void TearDownTestSuite() {
        delete ws_;
        ws_ = nullptr;
    }
    static Workspace* ws_;
};
Workspace* WorkspaceConversion::ws_ = nullptr;

// The size check comes first so that the loop cannot index past the picture. An ASSERT here leaves
// this helper alone; the calling test carries on.
void expectPictureShows(const Picture& p, const std::vector<int>& levels) {
    ASSERT_EQ(std::size_t(p.width()) * p.height(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        ASSERT_EQ(p.pixels()[i], greyColour(levels[i])) << "pixel " << i;
}

TEST_P(WorkspaceConversion, MatchesThePerPixelModel) {
    const auto [hires, two, additive, strength, blockMode, input] = GetParam();
    Workspace& ws = *ws_;
    NullDisplay display;
    Application app(ws, display);
    // Built from the mode alone, so a failing case gets the same samples when run by itself.
    // Adding 1 and 2 below gives the random codebooks sequences of their own.
    const unsigned seed = unsigned(hires * 1000 + two * 100 + additive * 10 + strength + blockMode * 7);
    fill(ws.DestImage, 320, input, seed);
    fill(ws.codebook(BlockKind::Char8x8), 128, input, seed + 1);
    fill(ws.codebook(BlockKind::Block16x16), 512, input, seed + 2);
    ws.settings.HiresMode = hires;
    ws.settings.TwoColours = two;
    ws.settings.AdditiveDither = additive;
    ws.settings.DitherStrength = strength;
    ws.settings.BlockMode = BlockKind(blockMode);
    const Mode mode{hires, two, additive, strength};

    // The sources and settings must be in place before these three calls, because the model below
    // is computed from the same values.
    app.views.ConvertPictureToC64();
    app.views.ConvertCodebook8x8ToC64();
    app.views.ConvertCodebook16x16ToC64();

    // Block mode 2 is the one that selects the 3-row matrix, and it does so for the picture only.
    const auto wantImage = model(asInts(ws.DestImage, 64000), 320, 200, blockMode == 2, mode);
    // The codebooks keep Dither4x4 whatever the block mode.
    const auto want8 = model(asInts(ws.codebook(BlockKind::Char8x8), 128 * 128), 128, 128, false, mode);
    const auto want16 = model(asInts(ws.codebook(BlockKind::Block16x16), 512 * 128), 512, 128, false, mode);
    // The converted samples are compared before the pictures. A mismatch here ends the test, so a
    // failure further down points to the drawing and not to the conversion.
    ASSERT_EQ(asInts(C64ViewOf(ws), 64000), wantImage);
    ASSERT_EQ(asInts(C64Codebook8x8Of(ws), 128 * 128), want8);
    ASSERT_EQ(asInts(C64Codebook16x16Of(ws), 512 * 128), want16);
    expectPictureShows(ws.picture(PictureId::C64), wantImage);
    expectPictureShows(ws.picture(PictureId::C64Codebook8x8), want8);
    expectPictureShows(ws.picture(PictureId::C64Codebook16x16), want16);
}

// Test names must be unique and made of letters, digits or underscores, so all six parameters go
// in as plain words: hires 0, two 1, additive 0, strength 2, block mode 1 gives
// MulticolourTwoColoursSubtractiveS2BlockMode1 and then the input.
std::string caseName(const ::testing::TestParamInfo<WorkspaceCase>& info) {
    const auto [hires, two, additive, strength, blockMode, input] = info.param;
    return std::string(hires ? "Hires" : "Multicolour") + (two ? "TwoColours" : "") +
           (additive ? "Additive" : "Subtractive") + "S" + std::to_string(strength) + "BlockMode" +
           std::to_string(blockMode) + (input == Input::Random ? "Random" : "Gradient");
}

// Combine forms the full product: 2 * 2 * 2 * 4 * 3 * 2 = 192 cases.
INSTANTIATE_TEST_SUITE_P(AllModes, WorkspaceConversion,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Values(0, 1), ::testing::Values(0, 1),
                                            ::testing::Values(0, 1, 2, 3), ::testing::Values(0, 1, 2),
                                            ::testing::Values(Input::Random, Input::Gradient)),
                         caseName);

TEST(WorkspaceConversionOutline, RedrawWipesTheOutline) {
    Workspace ws;
    NullDisplay display;
    Application app(ws, display);
    // The marks must come before the conversions, since the test is that redrawing replaces them.
    app.views.MarkCell8x8(0, 0);
    app.views.MarkCodeword8x8(0, 0);
    app.views.ConvertPictureToC64();
    app.views.ConvertCodebook8x8ToC64();
    // Samples opposite corners of the marked 8 x 8 squares: the top left one in the picture and
    // the bottom right one in the codebook. Both must be back to the black of a new Workspace.
    EXPECT_EQ(ws.picture(PictureId::C64).pixel(0, 0), greyColour(0));
    EXPECT_EQ(ws.picture(PictureId::C64Codebook8x8).pixel(7, 7), greyColour(0));
}

}  // namespace
}  // namespace vz
