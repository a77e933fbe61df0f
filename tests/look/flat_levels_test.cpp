// Smooth areas in the interlaced and the best look: the flat levels show one
// even grey as the eye sees it (no dither texture), near the source's, across
// cells and at the picture's top; textured pictures get none; the budget holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "app/c64_screen.h"
#include "app/look_controls.h"
#include "look/flat_levels.h"
#include "look/interlaced_polish.h"
#include "look/interlaced_training.h"
#include "session.h"
#include "workspace/look_settings.h"

namespace vz {
namespace {

using look::GreyFrame;

look::CharacterModel interlacedModel() {
    Settings s;
    s.look = lookOfPreset(LookPreset::BestInterlaced);
    return look::ModelFor(s, kClassicGreys);
}

GreyFrame frameOf(const std::function<int(int x, int y)>& grey) {
    GreyFrame f(kFrameSamples);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) f[y * kFrameWidth + x] = grey(x, y);
    return f;
}

// What the eye sees of the plan's pairs drawn in every planned cell (others black).
std::vector<double> seenOfPlan(const look::FlatPlan& plan, const look::CharacterModel& m) {
    std::array<GreyFrame, 2> shown{GreyFrame(kFrameSamples, 0), GreyFrame(kFrameSamples, 0)};
    for (int cell = 0; cell < 1000; ++cell) {
        if (plan.cellPairs[cell] < 0) continue;
        const look::FlatPair& p = plan.pairs[look::FlatPhase(cell)][plan.cellPairs[cell]];
        for (int k = 0; k < 2; ++k) {
            const look::Character& ch = plan.characters[k][k == 0 ? p.first : p.second];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    shown[k][((cell / 40) * 8 + y) * kFrameWidth + (cell % 40) * 8 + x] =
                        m.level(ch.code[y * 8 + x], p.variable);
        }
    }
    return look::SeenGreys(look::MeanOfScreens(shown[0], shown[1]));
}

constexpr int kBudget = 48;
constexpr int kLastCellRow = kFrameHeight - 8;
constexpr double kLastRowTolerance = 12;
constexpr double kLikeness = 1200;

struct SmoothCase {
    const char* name;
    std::function<int(int, int)> grey;
    // How far the seen grey may lie from the source's (a gradient climbs in
    // steps of a few cell rows, a level running on as long as it serves, and
    // the row where two levels meet lies a little beyond both).
    double tolerance;
    bool white;        // whether a level may use white
};

// Even areas and a gentle gradient: every cell flat, the seen greys even
// along every row and near the source from the top row on; the last cell row
// may take an even grey a little further off, and the bottom row (whose blur
// sees it twice) breaks the repeat; black only where black is right.
TEST(FlatLevels, SmoothPicturesAreShownEvenAndNearTheSource) {
    const SmoothCase cases[] = {
        {"fog", [](int, int) { return 181; }, 3, true},
        {"grey", [](int, int) { return 100; }, 3, false},
        {"night sky", [](int, int) { return 13; }, 20, false},
        {"gradient", [](int, int y) { return 165 + y / 5; }, 9, true},
    };
    const look::CharacterModel m = interlacedModel();
    for (const SmoothCase& c : cases) {
        const GreyFrame source = frameOf(c.grey);
        const std::vector<double> want = look::SeenGreys(source);
        const look::FlatPlan plan = look::PlanFlatLevels(want, m, kBudget, kLikeness, 2);
        for (int cell = 0; cell < 1000; ++cell) ASSERT_GE(plan.cellPairs[cell], 0) << c.name << " cell " << cell;
        EXPECT_LE(plan.characters[0].size(), std::size_t(kBudget)) << c.name;
        EXPECT_LE(plan.characters[1].size(), std::size_t(kBudget)) << c.name;
        const std::vector<double> seen = seenOfPlan(plan, m);
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x) {
                const double g = seen[y * kFrameWidth + x];
                const double off = y < kLastCellRow ? c.tolerance : std::max(c.tolerance, kLastRowTolerance);
                if (y < kFrameHeight - 1) {
                    ASSERT_NEAR(g, want[y * kFrameWidth + x], off) << c.name << " " << x << "," << y;
                }
                if (x > 0) {
                    ASSERT_NEAR(g, seen[y * kFrameWidth + x - 1], 1e-9) << c.name << " " << x << "," << y;
                }
            }
        // The night sky is a little too bright rather than black: black is
        // as unlike a dim grey as any grey can be.
        EXPECT_GT(seen[100 * kFrameWidth + 100], 0.0) << c.name;
        bool usesWhite = false;
        for (const auto& phase : plan.pairs)
            for (const look::FlatPair& p : phase) usesWhite = usesWhite || p.variable == 255;
        if (!c.white) {
            EXPECT_FALSE(usesWhite) << c.name;
        }
    }
}

// In a uniform area the levels meet without a seam: rows where one cell row
// meets the next show the same grey as the rows inside.
TEST(FlatLevels, AnEvenAreaHasNoSeamsBetweenCellRows) {
    const look::CharacterModel m = interlacedModel();
    const std::vector<double> want = look::SeenGreys(frameOf([](int, int) { return 181; }));
    const std::vector<double> seen = seenOfPlan(look::PlanFlatLevels(want, m, kBudget, kLikeness, 2), m);
    for (int y = 0; y < kLastCellRow; ++y) ASSERT_NEAR(seen[y * kFrameWidth + 60], seen[60], 1e-9) << y;
}

TEST(FlatLevels, TexturedPicturesAndNoBudgetGetNone) {
    const look::CharacterModel m = interlacedModel();
    std::mt19937 rng(3);
    const GreyFrame grain = frameOf([&](int, int) { return 60 + int(rng() % 120); });
    const GreyFrame fog = frameOf([](int, int) { return 181; });
    struct Case {
        const char* name;
        const GreyFrame& frame;
        int budget;
    } const cases[] = {{"grain", grain, kBudget}, {"no budget", fog, 0}};
    for (const Case& c : cases) {
        const look::FlatPlan plan = look::PlanFlatLevels(look::SeenGreys(c.frame), m, c.budget, kLikeness, 2);
        EXPECT_TRUE(plan.characters[0].empty() && plan.characters[1].empty()) << c.name;
        for (int cell = 0; cell < 1000; ++cell) ASSERT_EQ(plan.cellPairs[cell], -1) << c.name << " cell " << cell;
    }
}

// The whole look on fog over a textured foreground: what the eye sees of the
// fog is even (a dither of the cells' few greys left a texture there that
// the blur could not hide), and as bright as the fog.
TEST(FlatLevels, InterlacedLookShowsFogEven) {
    test::Session<> s;
    std::mt19937 rng(11);
    s.loadSource([&](int i) {
        const int x = i % kFrameWidth, y = i / kFrameWidth;
        if (y < 104) return Sample(181);
        return static_cast<Sample>(std::clamp(40 + x / 4 + int(rng() % 60) + ((y / 3) % 2) * 30, 0, 255));
    });
    ASSERT_TRUE(SetLook(s.app, lookOfPreset(LookPreset::BestInterlaced)).ok);
    const SamplePlane& view = C64ScreenOf(s.ws).view;
    const std::vector<double> seen = look::SeenGreys(GreyFrame(view.begin(), view.end()));
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = 0; y < 88; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const double g = seen[y * kFrameWidth + x];
            sum += g, squares += g * g, ++n;
        }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 181, 3);
    EXPECT_LT(std::sqrt(squares / n - mean * mean), 0.5);
}

// One screen: every flat character is rows of one code across, the second
// set stays empty, and the fog's plan draws a level near it from a ladder of
// the cell's four greys.
TEST(FlatLevels, OneScreenDrawsRowsOfOneCodeAndNoSecondSet) {
    Settings settings;
    settings.look = lookOfPreset(LookPreset::Best);
    const look::CharacterModel m = look::ModelFor(settings, kClassicGreys);
    const std::vector<double> want = look::SeenGreys(frameOf([](int, int) { return 192; }));
    const look::FlatPlan plan = look::PlanFlatLevels(want, m, kBudget, kLikeness, 1);
    ASSERT_FALSE(plan.characters[0].empty());
    EXPECT_TRUE(plan.characters[1].empty());
    for (const look::Character& ch : plan.characters[0])
        for (int y = 0; y < 8; ++y)
            for (int x = 1; x < 8; ++x) ASSERT_EQ(ch.code[y * 8 + x], ch.code[y * 8]) << y;
    for (const auto& phase : plan.pairs)
        for (const look::FlatPair& p : phase) EXPECT_EQ(p.second, -1);
    for (int cell = 0; cell < 1000; ++cell) ASSERT_GE(plan.cellPairs[cell], 0) << cell;
}

// What the eye sees of one picture's plan drawn in every planned cell (others black).
std::vector<double> seenOfOnePicturePlan(const look::FlatPlan& plan, const look::CharacterModel& m) {
    GreyFrame shown(kFrameSamples, 0);
    for (int cell = 0; cell < 1000; ++cell) {
        if (plan.cellPairs[cell] < 0) continue;
        const look::FlatPair& p = plan.pairs[look::FlatPhase(cell)][plan.cellPairs[cell]];
        const look::Character& ch = plan.characters[0][p.first];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                shown[((cell / 40) * 8 + y) * kFrameWidth + (cell % 40) * 8 + x] = m.level(ch.code[y * 8 + x], p.variable);
    }
    return look::SeenGreys(shown);
}

struct Spread {
    double meanError = 0, deviation = 0;
    int planned = 0;
};

// Over the cells away from the picture's edges: how far the seen greys lie from `grey` and
// from their own mean, and how many cells the plan took.
Spread spreadOf(const look::FlatPlan& plan, const look::CharacterModel& m, double grey) {
    const std::vector<double> seen = seenOfOnePicturePlan(plan, m);
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = 8; y < kLastCellRow; ++y)
        for (int x = 8; x < kFrameWidth - 8; ++x) {
            const double g = seen[y * kFrameWidth + x];
            sum += g, squares += g * g, ++n;
        }
    const double mean = sum / n;
    Spread out{std::abs(mean - grey), std::sqrt(std::max(0.0, squares / n - mean * mean)), 0};
    for (int cell = 0; cell < 1000; ++cell) out.planned += plan.cellPairs[cell] >= 0;
    return out;
}

// One screen has no flat level between black and 41: dotted levels (rows of
// the repeat alternating two codes in pixel pairs) reach between, nearly
// even (about 30), and a dark area with faint noise still counts as smooth.
// Each row of a dotted character is one code across or two in alternate
// pairs, the same in every cell (x mod 4 in picture coordinates), so the rows
// run on.
TEST(FlatLevels, DottedLevelsReachBetweenBlackAndTheDarkestFlatLevel) {
    Settings settings;
    settings.look = lookOfPreset(LookPreset::Best);
    const look::CharacterModel m = look::ModelFor(settings, kClassicGreys);
    struct Case {
        const char* name;
        std::function<int(int, int)> grey;
        double mean;          // the source's
        double plainError;    // at least this far off without dotted rows (or no cells planned)
        double dottedError;   // at most this far off with them
        double deviation;     // at most this spread after the blur
    };
    const Case cases[] = {
        {"night", [](int, int) { return 16; }, 16, 20, 15, 5},
        {"dusk", [](int, int) { return 20; }, 20, 20, 12, 5},
        {"noisy dusk", [rng = std::mt19937(7)](int, int) mutable { return 22 + int(rng() % 45) - 22; }, 22, -1, 15, 7},
    };
    for (const Case& c : cases) {
        const std::vector<double> want = look::SeenGreys(frameOf(c.grey));
        const look::FlatPlan plain = look::PlanFlatLevels(want, m, kBudget, kLikeness, 1, false);
        const look::FlatPlan dotted = look::PlanFlatLevels(want, m, kBudget, kLikeness, 1, true);
        const Spread p = spreadOf(plain, m, c.mean), d = spreadOf(dotted, m, c.mean);
        EXPECT_GT(d.planned, 900) << c.name;
        EXPECT_LE(dotted.characters[0].size(), std::size_t(kBudget)) << c.name;
        EXPECT_TRUE(dotted.characters[1].empty()) << c.name;
        EXPECT_LT(d.meanError, c.dottedError) << c.name;
        EXPECT_LT(d.deviation, c.deviation) << c.name;
        if (c.plainError < 0) {
            EXPECT_LT(p.planned, d.planned / 2) << c.name;
        } else {
            EXPECT_GT(p.meanError, c.plainError) << c.name;
        }
        for (const look::Character& ch : dotted.characters[0])
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) ASSERT_EQ(ch.code[y * 8 + x], ch.code[y * 8 + (x % 4 < 2 ? 0 : 2)]) << y;
    }
}

// A bright even area keeps its flat levels as they were: the dotted rows
// change nothing where a flat level fits.
TEST(FlatLevels, DottedRowsLeaveAFlatFitAsItWas) {
    Settings settings;
    settings.look = lookOfPreset(LookPreset::Best);
    const look::CharacterModel m = look::ModelFor(settings, kClassicGreys);
    const std::vector<double> want = look::SeenGreys(frameOf([](int, int) { return 149; }));
    const Spread d = spreadOf(look::PlanFlatLevels(want, m, kBudget, kLikeness, 1, true), m, 149);
    EXPECT_LT(d.meanError, 0.5);
    EXPECT_LT(d.deviation, 0.5);
}

// What the eye sees of the best look's view over the rows [y0, y1): its mean and spread.
struct SeenArea {
    double mean = 0, deviation = 0;
};

SeenArea seenOfBestLook(const std::function<Sample(int x, int y)>& source, FlatLevels flat, int y0, int y1,
                        std::vector<Sample>* view = nullptr) {
    test::Session<> s;
    s.loadSource([&](int i) { return source(i % kFrameWidth, i / kFrameWidth); });
    LookSettings look = lookOfPreset(LookPreset::Best);
    look.flatLevels = flat;
    EXPECT_TRUE(SetLook(s.app, look).ok);
    const SamplePlane& shown = C64ScreenOf(s.ws).view;
    if (view) view->assign(shown.begin(), shown.end());
    const std::vector<double> seen = look::SeenGreys(GreyFrame(shown.begin(), shown.end()));
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const double g = seen[y * kFrameWidth + x];
            sum += g, squares += g * g, ++n;
        }
    const double mean = sum / n;
    return {mean, std::sqrt(std::max(0.0, squares / n - mean * mean))};
}

// The whole best look on smooth areas above a textured foreground: with flat
// levels the eye sees them even across the cell rows (no seams), near the
// source; without, the few greys of a cell leave a dither the blur shows.
TEST(FlatLevels, BestLookShowsSmoothAreasEvenAndNearTheSource) {
    struct Case {
        const char* name;
        int grey;
        double tolerance;  // the ladder of one screen is coarser than two pictures'
    } const cases[] = {{"fog", 190, 4}, {"dusk", 43, 4}};
    for (const Case& c : cases) {
        const auto source = [&, rng = std::mt19937(11)](int x, int y) mutable {
            if (y < 104) return Sample(c.grey);
            return static_cast<Sample>(std::clamp(40 + x / 4 + int(rng() % 60) + ((y / 3) % 2) * 30, 0, 255));
        };
        const SeenArea flat = seenOfBestLook(source, FlatLevels::On, 0, 88);
        EXPECT_NEAR(flat.mean, c.grey, c.tolerance) << c.name;
        EXPECT_LT(flat.deviation, 0.5) << c.name;
        const SeenArea dithered = seenOfBestLook(source, FlatLevels::Off, 0, 88);
        EXPECT_GT(dithered.deviation, 1.0) << c.name;
    }
}

// A grainy picture has no smooth cells: the look is the same with or without.
TEST(FlatLevels, BestLookLeavesGrainyPicturesAsTheyWere) {
    const auto grain = [rng = std::mt19937(5)](int, int) mutable { return Sample(50 + rng() % 150); };
    std::vector<Sample> with, without;
    seenOfBestLook(grain, FlatLevels::On, 0, kFrameHeight, &with);
    seenOfBestLook(grain, FlatLevels::Off, 0, kFrameHeight, &without);
    EXPECT_EQ(with, without);
}

}  // namespace
}  // namespace vz
