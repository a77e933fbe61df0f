#include "look/flat_levels.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "look/dither/light.h"
#include "look/interlaced_polish.h"

namespace vz::look {

namespace {

constexpr int W = kFrameWidth, H = kFrameHeight, kCells = 1000;
// A cell is smooth where the greys the eye sees over its window vary by no
// more than this (standard deviation): there the likeness of a texture to the
// source collapses long before its error counts.
constexpr double kSmooth = 3.0;
// In the dark the eye's greys spread a source's faint noise far apart (its
// light is small): with dotted levels a dark cell counts as smooth up to
// kDarkSmooth more deviation, less and less up to grey kDarkEnd.
constexpr double kDarkSmooth = 8.0, kDarkEnd = 48.0;
double smoothness(double mean, bool dotted) {
    if (!dotted || mean >= kDarkEnd) return kSmooth;
    return kSmooth + kDarkSmooth * (kDarkEnd - mean) / kDarkEnd;
}
// A level earns its characters only where it serves this many cells per
// character it adds.
constexpr int kCellsPerCharacter = 2;
// How much the rows' spread counts beside the level's grey error: where the
// repeat breaks (next to other cells, at the picture's edge) the rows show,
// about a third of their difference in two rows of eight.
constexpr double kSpreadWeight = 0.03;

// How much the error of a row where the repeat breaks counts (the picture's
// top or bottom, or where two levels meet): the likeness of every window
// that reaches it suffers.
constexpr double kEdgeWeight = 0.5;
// How much of a seam's texture across, where dotted rows meet, counts.
constexpr double kDottedSeamWeight = 0.25;

// One row of the repeat: the code of each picture. A dotted row (one
// picture) shows `first` in the pixel pairs at x = 0, 1 (mod 4) and `dots` in
// the others; a plain one has dots == first.
struct Row {
    int first = 0, second = 0;
    int dots = 0;
    bool operator==(const Row&) const = default;
    bool dotted() const { return dots != first; }
};

struct Level {
    int variable = 0;
    std::array<Row, 3> rows{};
    double grey = 0;    // what the eye sees of both
    double spread = 0;  // how far the rows' greys lie apart (variance)
    // What the picture's top and bottom rows show instead (their blur sees
    // the edge row twice), less the level's grey.
    double top = 0, bottom = 0;
    std::array<double, 3> light{};  // of each row, both pictures' mean
    double texture = 0;  // variance of the blurred greys across the dotted rows' four columns
    // With dotted rows: each row's light over three pixels across, at x mod 4.
    bool dotted = false;
    std::array<std::array<double, 4>, 3> box{};
};

// Where a cell row of level `lower` meets the one above of `upper`, at
// picture row y0: the two rows whose blur sees both, squared, less each one's level.
double junction(const Level& upper, const Level& lower, int y0) {
    const auto seam = [&](const auto& at) {
        const double a = dither::GreyOfLight((at(upper, y0 - 2) + at(upper, y0 - 1) + at(lower, y0)) / 3) - upper.grey;
        const double b = dither::GreyOfLight((at(upper, y0 - 1) + at(lower, y0) + at(lower, y0 + 1)) / 3) - lower.grey;
        return a * a + b * b;
    };
    const double plain = seam([](const Level& l, int y) { return l.light[y % 3]; });
    if (!upper.dotted && !lower.dotted) return plain;
    // Dotted rows cancel each other across only within their own repeat: at
    // the junction the columns differ. Counted in part: judged in full, the
    // plan keeps one level further down a gradient and its steps cost more.
    double across = 0;
    for (int x = 0; x < 4; ++x) across += seam([x](const Level& l, int y) { return l.box[y % 3][x]; }) / 4;
    return plain + kDottedSeamWeight * (across - plain);
}

// The order of a repeat's rows: where two are alike, the odd one in the
// middle, so that the top row, whose blur sees the picture's first row twice
// (edges repeated), still sees one of each grey.
std::array<Row, 3> arranged(const Row& low, const Row& mid, const Row& high) {
    if (low == mid) return {low, high, low};
    if (mid == high) return {mid, low, mid};
    return {low, mid, high};
}

std::vector<Level> levelsOf(const CharacterModel& m, int pictures, bool dotted) {
    std::vector<Row> rows;  // each pair of codes once: the first picture takes the lower; one picture, both the same
    for (int a = 0; a < m.codeCount; ++a)
        for (int b = a; b < (pictures == 1 ? a + 1 : m.codeCount); ++b) rows.push_back({a, b, a});
    // Dotted rows, both ways round: a dot row whose pairs alternate lies
    // between two flat levels, with a little texture.
    if (dotted && pictures == 1)
        for (int a = 0; a < m.codeCount; ++a)
            for (int b = 0; b < m.codeCount; ++b)
                if (a != b) rows.push_back({a, a, b});
    std::vector<Level> out;
    const int n = int(rows.size());
    for (int v : m.options) {
        const auto lightOf = [&](const Row& r) {
            if (r.dotted()) return (dither::LightOf(m.level(r.first, v)) + dither::LightOf(m.level(r.dots, v))) / 2;
            return (dither::LightOf(m.level(r.first, v)) + dither::LightOf(m.level(r.second, v))) / 2;
        };
        // A row's light at column x (mod 4) of the 3-wide box: pairs at 0, 1
        // show `first`, at 2, 3 `dots`.
        const auto boxLight = [&](const Row& r, int x) {
            double sum = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                const int c = ((x + dx) % 4 + 4) % 4;
                sum += dither::LightOf(m.level(c < 2 ? r.first : r.dots, v));
            }
            return sum / 3;
        };
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j)
                for (int k = j; k < n; ++k) {
                    const int dots = int(rows[i].dotted()) + int(rows[j].dotted()) + int(rows[k].dotted());
                    Level l{v, arranged(rows[i], rows[j], rows[k])};
                    double light = 0;
                    for (int r = 0; r < 3; ++r) l.light[r] = lightOf(l.rows[r]), light += l.light[r] / 3;
                    l.grey = dither::GreyOfLight(light);
                    for (const Row& r : l.rows) {
                        const double d = dither::GreyOfLight(lightOf(r)) - l.grey;
                        l.spread += d * d / 3;
                    }
                    // The top row shows rows 0, 0 and 1 of the repeat; the
                    // bottom (row 199, the repeat's row 1) rows 0, 1 and 1.
                    l.top = dither::GreyOfLight((2 * lightOf(l.rows[0]) + lightOf(l.rows[1])) / 3) - l.grey;
                    l.bottom = dither::GreyOfLight((lightOf(l.rows[0]) + 2 * lightOf(l.rows[1])) / 3) - l.grey;
                    if (dots > 0) {
                        l.dotted = true;
                        for (int x = 0; x < 4; ++x) {
                            for (int r = 0; r < 3; ++r) l.box[r][x] = boxLight(l.rows[r], x);
                            const auto& b = l.box;
                            const double d = dither::GreyOfLight((b[0][x] + b[1][x] + b[2][x]) / 3) - l.grey;
                            l.texture += d * d / 4;
                        }
                    }
                    out.push_back(l);
                }
    }
    return out;
}

// One picture's character of a level in a phase: each row one code across.
Character characterOf(const Level& l, int picture, int phase) {
    Character ch;
    for (int y = 0; y < 8; ++y) {
        const Row& r = l.rows[(phase + y) % 3];
        for (int x = 0; x < 8; ++x)
            ch.code[y * 8 + x] = static_cast<std::uint8_t>(picture == 1 ? r.second : x % 4 < 2 ? r.first : r.dots);
    }
    return ch;
}

int indexIn(const std::vector<Character>& set, const Character& ch) {
    const auto found = std::find_if(set.begin(), set.end(), [&](const Character& c) { return c.code == ch.code; });
    return found == set.end() ? -1 : int(found - set.begin());
}

struct CellWant {
    double mean = 0, deviation = 0, brightest = 0;
};

CellWant wantOf(const std::vector<double>& seen, int cell) {
    const int x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
    double s = 0, ss = 0, top = 0;
    int n = 0;
    for (int y = std::max(0, y0 - 1); y <= std::min(H - 1, y0 + 8); ++y)
        for (int x = std::max(0, x0 - 1); x <= std::min(W - 1, x0 + 8); ++x) {
            const double g = seen[y * W + x];
            s += g, ss += g * g, top = std::max(top, g), ++n;
        }
    const double mean = s / n;
    return {mean, std::sqrt(std::max(0.0, ss / n - mean * mean)), top};
}

}  // namespace

int FlatPhase(int cell) { return (8 * (cell / 40)) % 3; }

FlatPlan PlanFlatLevels(const std::vector<double>& seen, const CharacterModel& m, int budget, double likeness,
                        int pictures, bool dotted) {
    const std::vector<Level> levels = levelsOf(m, pictures, dotted);
    const int white = *std::max_element(m.options.begin(), m.options.end());
    const bool whiteIsChosen = m.options.size() > 1 && white > 255 - 1;
    // Each smooth cell's nearest level; per level, the cells of each phase.
    std::map<int, std::array<int, 3>> wanted;
    std::vector<int> cellLevel(kCells, -1);
    // The junctions below a level in each phase, with every level: made once,
    // as a picture's smooth cells use few levels.
    std::map<std::pair<int, int>, std::vector<double>> seamsOf;
    const auto seams = [&](int upper, int cell) -> const std::vector<double>& {
        std::vector<double>& out = seamsOf[{upper, FlatPhase(cell)}];
        if (out.empty())
            for (const Level& l : levels) out.push_back(junction(levels[upper], l, (cell / 40) * 8));
        return out;
    };
    for (int cell = 0; cell < kCells; ++cell) {
        const CellWant want = wantOf(seen, cell);
        if (want.deviation > smoothness(want.mean, dotted)) continue;
        int best = -1;
        double bestCost = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const Level& l = levels[i];
            // As elsewhere: no white where the source never comes near it.
            if (whiteIsChosen && l.variable == white && want.brightest < kLeastGreyForWhite) continue;
            const double edge = cell < 40 ? l.top : cell >= kCells - 40 ? l.bottom : 0;
            // The squared error and the unlikeness of the means, as the
            // polish weighs them: in the dark a level a little too bright is
            // far more alike than black.
            const double d2 = (l.grey - want.mean) * (l.grey - want.mean);
            double cost = d2 * (1 + likeness / (l.grey * l.grey + want.mean * want.mean + kLikenessMean)) +
                          kSpreadWeight * l.spread + kEdgeWeight * edge * edge +
                          l.texture * (1 + likeness / (2 * want.deviation * want.deviation + kLikenessContrast));
            // The cell above (chosen first) and this one should continue
            // each other's repeat.
            if (cell >= 40 && cellLevel[cell - 40] >= 0) cost += kEdgeWeight * seams(cellLevel[cell - 40], cell)[i];
            if (best < 0 || cost < bestCost) best = int(i), bestCost = cost;
        }
        if (best >= 0) ++wanted[best][FlatPhase(cell)], cellLevel[cell] = best;
    }
    std::vector<std::pair<int, int>> order;  // cells, level
    for (const auto& [level, phases] : wanted) order.emplace_back(phases[0] + phases[1] + phases[2], level);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    FlatPlan plan;
    plan.cellPairs.assign(kCells, -1);
    std::map<int, std::array<int, 3>> pairOfLevel;  // per level and phase
    for (const auto& [cells, index] : order) {
        const Level& l = levels[index];
        const std::array<int, 3>& phases = wanted[index];
        // The characters this level adds to each set.
        std::array<std::vector<Character>, 2> added;
        for (int k = 0; k < pictures; ++k)
            for (int p = 0; p < 3; ++p) {
                const Character ch = characterOf(l, k, p);
                if (phases[p] > 0 && indexIn(plan.characters[k], ch) < 0 && indexIn(added[k], ch) < 0)
                    added[k].push_back(ch);
            }
        if (int(plan.characters[0].size() + added[0].size()) > budget ||
            int(plan.characters[1].size() + added[1].size()) > budget)
            continue;
        if (cells < kCellsPerCharacter * int(std::max<std::size_t>(1, added[0].size() + added[1].size()))) continue;
        for (int k = 0; k < pictures; ++k) plan.characters[k].insert(plan.characters[k].end(), added[k].begin(), added[k].end());
        for (int p = 0; p < 3; ++p) {
            if (phases[p] == 0) continue;
            pairOfLevel[index][p] = int(plan.pairs[p].size());
            plan.pairs[p].push_back({indexIn(plan.characters[0], characterOf(l, 0, p)),
                                     pictures == 1 ? -1 : indexIn(plan.characters[1], characterOf(l, 1, p)),
                                     l.variable});
        }
    }
    for (int cell = 0; cell < kCells; ++cell) {
        const auto found = pairOfLevel.find(cellLevel[cell]);
        if (found != pairOfLevel.end()) plan.cellPairs[cell] = found->second[FlatPhase(cell)];
    }
    return plan;
}

std::array<std::vector<FlatPair>, 3> PlacedFlatPairs(const FlatPlan& plan, int firstOffset, int secondOffset) {
    std::array<std::vector<FlatPair>, 3> out = plan.pairs;
    for (auto& phase : out)
        for (FlatPair& p : phase) p.first += firstOffset, p.second += p.second < 0 ? 0 : secondOffset;
    return out;
}

}  // namespace vz::look
