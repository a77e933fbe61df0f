// The defining property of each dither of the look, on small fixtures.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <set>

#include "look/dither/dither.h"

namespace vz::dither {
namespace {

Grid flat(int w, int h, int v) { return Grid{w, h, std::vector<int>(std::size_t(w) * h, v)}; }

double mean(const Grid& g) {
    return std::accumulate(g.value.begin(), g.value.end(), 0.0) / double(g.value.size());
}

bool allLevels(const Grid& g, const GreyPalette& p) {
    for (int v : g.value) {
        bool found = false;
        for (int i = 0; i < p.count; ++i) found = found || v == p.levels[i];
        if (!found) return false;
    }
    return true;
}

void expectPermutation(const ThresholdMask& m) {
    std::vector<int> sorted = m.rank;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < int(sorted.size()); ++i) ASSERT_EQ(sorted[i], i);
}

TEST(BayerMask, IsAPermutationWhoseThresholdsAreCentred) {
    const ThresholdMask& m = BayerMask8x8();
    ASSERT_EQ(m.size, 8);
    expectPermutation(m);
    EXPECT_EQ(m.at(0, 0), 0);
    EXPECT_EQ(m.at(1, 1), 16);  // the 2x2 step: 0 32 / 48 16
    EXPECT_EQ(m.at(1, 0), 32);
    EXPECT_EQ(m.at(0, 1), 48);
    // Every 2x2 block holds one rank of each quarter: the pattern is balanced at every scale.
    for (int y = 0; y < 8; y += 2)
        for (int x = 0; x < 8; x += 2) {
            std::set<int> quarters{m.at(x, y) / 16, m.at(x + 1, y) / 16, m.at(x, y + 1) / 16, m.at(x + 1, y + 1) / 16};
            EXPECT_EQ(quarters.size(), 4u);
        }
}

// Every k of the 3x3 order's ranks, tiled from any offset (a cell's x = 8 cx
// has phase 8 cx mod 3), cover each 3x3 window with exactly k dots, and the
// first three touch no other on the torus.
TEST(FlatMask, EveryLevelHasTheSameBoxSumEverywhere) {
    const ThresholdMask& m = FlatMask3x3();
    ASSERT_EQ(m.size, 3);
    expectPermutation(m);
    for (int k = 0; k <= 9; ++k)
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x) {
                int dots = 0;
                for (int dy = 0; dy < 3; ++dy)
                    for (int dx = 0; dx < 3; ++dx) dots += m.at(x + dx, y + dy) < k;
                ASSERT_EQ(dots, k) << x << "," << y;
            }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (m.at(x, y) < 3) {
                EXPECT_GE(m.at(x + 1, y), 3);
                EXPECT_GE(m.at(x, y + 1), 3);
            }
}

TEST(BlueNoiseMask, IsAPermutationTiledWithoutSeams) {
    const ThresholdMask& m = BlueNoiseMask();
    ASSERT_EQ(m.size, 64);
    expectPermutation(m);
    EXPECT_EQ(m.at(3, 5), m.at(3 + 64, 5 + 128));  // tiled
    // The first eighth of the ranks, as dots: no two touch, across the tile's
    // edges (where a mask made on a plane would clump) as well as inside it.
    const int dots = 64 * 64 / 8;
    int touching = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (m.at(x, y) >= dots) continue;
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}})
                touching += m.at(x + dx, y + dy) < dots;
        }
    EXPECT_EQ(touching, 0);
    // Made the same way again, it is the same mask; the table made at build time is the one made now.
    EXPECT_EQ(MakeBlueNoiseMask(16).rank, MakeBlueNoiseMask(16).rank);
    EXPECT_EQ(MakeBlueNoiseMask(64).rank, m.rank);
}

struct FlatCase {
    DitherKind kind;
    int value;
};

class FlatField : public ::testing::TestWithParam<FlatCase> {};

// A flat field keeps its mean: no brightness bias, in the four greys and in
// black and white.
TEST_P(FlatField, KeepsItsMean) {
    const FlatCase c = GetParam();
    for (const GreyPalette* p : {&kFourGreys, &kBlackWhite}) {
        // Atkinson drops a quarter of each error; over one 255-wide step that
        // shows as a drift, which is the kernel's known character.
        if (c.kind == DitherKind::Atkinson && p == &kBlackWhite) continue;
        const Grid out = Dither(flat(128, 128, c.value), *p, c.kind);
        ASSERT_TRUE(allLevels(out, *p));
        const int top = p->levels[p->count - 1];
        const double expected = std::min(c.value, top);
        // Atkinson passes on only 6/8 of the error: a flat field may drift by up
        // to the quarter of the step between the levels around it.
        int step = 0;
        for (int i = 0; i + 1 < p->count; ++i)
            if (c.value >= p->levels[i] && c.value <= p->levels[i + 1]) step = p->levels[i + 1] - p->levels[i];
        const double tolerance = c.kind == DitherKind::Atkinson ? step / 4.0 : 1.0;
        EXPECT_NEAR(mean(out), expected, tolerance) << int(c.kind) << " " << c.value << " " << top;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dithers, FlatField,
    ::testing::Values(FlatCase{DitherKind::Bayer, 40}, FlatCase{DitherKind::Bayer, 100}, FlatCase{DitherKind::Bayer, 140},
                      FlatCase{DitherKind::BlueNoise, 30}, FlatCase{DitherKind::BlueNoise, 90},
                      FlatCase{DitherKind::BlueNoise, 128}, FlatCase{DitherKind::FloydSteinberg, 50},
                      FlatCase{DitherKind::FloydSteinberg, 120}, FlatCase{DitherKind::FloydSteinberg, 200},
                      FlatCase{DitherKind::Atkinson, 60}, FlatCase{DitherKind::Atkinson, 125}));

// Spreading light, a flat field keeps its light (what the eye sees), not its
// grey value: between black and white far fewer white pixels than in greys.
TEST_P(FlatField, SpreadingLightKeepsItsLight) {
    const FlatCase c = GetParam();
    if (c.kind == DitherKind::Atkinson) return;  // it drops a quarter of each error
    for (const GreyPalette* p : {&kFourGreys, &kBlackWhite}) {
        const Grid out = Dither(flat(128, 128, c.value), *p, c.kind, Averages::Light);
        ASSERT_TRUE(allLevels(out, *p));
        double light = 0;
        for (int v : out.value) light += LightOf(v);
        light /= double(out.value.size());
        EXPECT_NEAR(GreyOfLight(light), std::min(c.value, p->levels[p->count - 1]), 3.0) << int(c.kind) << " " << c.value;
    }
}

// The classic ordered dither subtracts its offsets and darkens; these do not:
// a level itself comes out unchanged.
TEST(OrderedDither, LeavesLevelsAlone) {
    for (int level : {0, 68, 108, 149}) {
        const Grid out = OrderedDither(flat(16, 16, level), kFourGreys, BayerMask8x8());
        for (int v : out.value) ASSERT_EQ(v, level);
    }
}

class Diffusion : public ::testing::TestWithParam<dither::Diffusion> {};

// Error diffusion writes only levels, and its local mean follows the input:
// the mean of every 16x16 window of a ramp is near the ramp's.
TEST_P(Diffusion, StaysWithinTheLevelsAndFollowsTheLocalMean) {
    Grid ramp{96, 64, std::vector<int>(96 * 64)};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) ramp.at(x, y) = x * 149 / 95;
    const Grid out = DiffuseError(ramp, kFourGreys, GetParam());
    ASSERT_TRUE(allLevels(out, kFourGreys));
    const double tolerance = GetParam() == dither::Diffusion::Atkinson ? 12.0 : 6.0;
    for (int wy = 0; wy + 16 <= 64; wy += 16)
        for (int wx = 0; wx + 16 <= 96; wx += 16) {
            double in = 0, shown = 0;
            for (int y = wy; y < wy + 16; ++y)
                for (int x = wx; x < wx + 16; ++x) in += ramp.at(x, y), shown += out.at(x, y);
            EXPECT_NEAR(shown / 256, in / 256, tolerance) << wx << "," << wy;
        }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Diffusion,
                         ::testing::Values(dither::Diffusion::FloydSteinberg, dither::Diffusion::Atkinson));

// Serpentine: a row walked right to left mirrors the one before it on a
// mirrored input, so a one-pixel input meets the same kernel either way.
TEST(Diffusion, RowsAlternateDirection) {
    Grid g = flat(9, 2, 0);
    g.at(8, 1) = 60;  // on the second row, walked right to left, this is the first pixel met
    const Grid out = DiffuseError(g, kFourGreys, dither::Diffusion::FloydSteinberg);
    EXPECT_EQ(out.at(8, 1), 68);
    EXPECT_EQ(out.at(7, 1), 0);
}

}  // namespace
}  // namespace vz::dither

namespace vz::dither {
namespace {

// The ordered dithers against the rule written out directly: between the two
// levels around a value, the upper one where the value's fraction of the step
// (of grey values, or of light) exceeds the mask's centred threshold.
TEST(OrderedDither, MatchesTheRuleWrittenOut) {
    std::mt19937 rng(9);
    Grid in{40, 24, std::vector<int>(40 * 24)};
    for (int& v : in.value) v = int(rng() % 256);
    constexpr GreyPalette kWithWhite{{0, 68, 149, 255, 0}, 4};
    for (const Averages averages : {Averages::GreyValues, Averages::Light})
        for (const ThresholdMask* mask : {&BayerMask8x8(), &BlueNoiseMask()})
            for (const GreyPalette* p : {&kFourGreys, &kBlackWhite, &kWithWhite}) {
                const Grid out = OrderedDither(in, *p, *mask, 3, 5, averages);
                const int n = mask->size * mask->size;
                for (int y = 0; y < in.height; ++y)
                    for (int x = 0; x < in.width; ++x) {
                        const int v = in.at(x, y);
                        int expected = p->levels[p->count - 1];
                        for (int i = 0; i + 1 < p->count; ++i) {
                            const int a = p->levels[i], b = p->levels[i + 1];
                            if (v < a || v >= b) continue;
                            const int rank = mask->rank[((y + 5) % mask->size) * mask->size + (x + 3) % mask->size];
                            if (averages == Averages::GreyValues) {
                                const double fraction = double(v - a) / (b - a);
                                expected = fraction > (rank + 0.5) / n ? b : a;
                            } else {
                                const double fraction = (LightOf(v) - LightOf(a)) / (LightOf(b) - LightOf(a));
                                expected = 2 * n * fraction > 2 * rank + 1 ? b : a;
                            }
                        }
                        ASSERT_EQ(out.at(x, y), expected) << x << "," << y << " v=" << v;
                    }
            }
}

}  // namespace
}  // namespace vz::dither
