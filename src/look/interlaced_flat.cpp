#include "look/interlaced_flat.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "look/dither/light.h"

namespace vz::look {

namespace {

constexpr int W = kFrameWidth, H = kFrameHeight, kCells = 1000;
// A cell is smooth where the greys the eye sees over its window vary by no
// more than this (standard deviation): there the likeness of a texture to the
// source collapses long before its error counts.
constexpr double kSmooth = 3.0;
// A level earns its characters only where it serves this many cells per
// character it adds.
constexpr int kCellsPerCharacter = 2;

struct Level {
    int variable = 0;
    int first = 0;                 // the first picture's code throughout
    std::array<int, 3> second{};   // the second's code in each row of the repeat
    double grey = 0;               // what the eye sees of both
    double spread = 0;             // how far the rows' greys lie apart (squared, mean)
};

std::vector<Level> levelsOf(const CharacterModel& m) {
    std::vector<Level> out;
    for (int v : m.options)
        for (int a = 0; a < m.codeCount; ++a)
            for (int b0 = 0; b0 < m.codeCount; ++b0)
                for (int b1 = b0; b1 < m.codeCount; ++b1)
                    for (int b2 = b1; b2 < m.codeCount; ++b2) {
                        Level l{v, a, {b0, b1, b2}};
                        std::array<double, 3> rows;
                        double light = 0;
                        for (int r = 0; r < 3; ++r) {
                            const double mean =
                                (dither::LightOf(m.level(a, v)) + dither::LightOf(m.level(l.second[r], v))) / 2;
                            rows[r] = dither::GreyOfLight(mean);
                            light += mean / 3;
                        }
                        l.grey = dither::GreyOfLight(light);
                        for (double g : rows) l.spread += (g - l.grey) * (g - l.grey) / 3;
                        out.push_back(l);
                    }
    return out;
}

Character solid(int code) {
    Character ch;
    ch.code.fill(static_cast<std::uint8_t>(code));
    return ch;
}

Character rowsOf(const std::array<int, 3>& codes, int phase) {
    Character ch;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ch.code[y * 8 + x] = static_cast<std::uint8_t>(codes[(phase + y) % 3]);
    return ch;
}

int indexIn(std::vector<Character>& set, const Character& ch) {
    for (std::size_t i = 0; i < set.size(); ++i)
        if (set[i].code == ch.code) return int(i);
    return -1;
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

FlatPlan PlanFlatLevels(const std::vector<double>& seen, const CharacterModel& m, int budget) {
    const std::vector<Level> levels = levelsOf(m);
    const int white = *std::max_element(m.options.begin(), m.options.end());
    // Each smooth cell's nearest level; per level, the cells of each phase.
    std::map<int, std::array<int, 3>> wanted;
    std::vector<int> cellLevel(kCells, -1);
    for (int cell = 0; cell < kCells; ++cell) {
        const CellWant want = wantOf(seen, cell);
        if (want.deviation > kSmooth) continue;
        int best = -1;
        double bestCost = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const Level& l = levels[i];
            // As elsewhere: no white where the source never comes near it.
            if (m.options.size() > 1 && l.variable == white && white > 255 - 1 && want.brightest < kLeastGreyForWhite)
                continue;
            // The spread counts a little: where the repeat breaks (the
            // window's edge) it shows as texture.
            const double cost = (l.grey - want.mean) * (l.grey - want.mean) + 0.01 * l.spread;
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
        const Character first = solid(l.first);
        int added = indexIn(plan.characters[0], first) < 0 ? 1 : 0, addedSecond = 0;
        for (int p = 0; p < 3; ++p)
            if (phases[p] > 0 && indexIn(plan.characters[1], rowsOf(l.second, p)) < 0) {
                // A repeat of one code is the same character in every phase.
                bool counted = false;
                for (int q = 0; q < p; ++q)
                    if (phases[q] > 0 && rowsOf(l.second, q).code == rowsOf(l.second, p).code) counted = true;
                if (!counted) ++addedSecond;
            }
        if (int(plan.characters[0].size()) + added > budget ||
            int(plan.characters[1].size()) + addedSecond > budget)
            continue;
        if (cells < kCellsPerCharacter * std::max(1, added + addedSecond)) continue;
        int a = indexIn(plan.characters[0], first);
        if (a < 0) a = int(plan.characters[0].size()), plan.characters[0].push_back(first);
        for (int p = 0; p < 3; ++p) {
            if (phases[p] == 0) continue;
            const Character second = rowsOf(l.second, p);
            int b = indexIn(plan.characters[1], second);
            if (b < 0) b = int(plan.characters[1].size()), plan.characters[1].push_back(second);
            pairOfLevel[index][p] = int(plan.pairs[p].size());
            plan.pairs[p].push_back({a, b, l.variable});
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
        for (FlatPair& p : phase) p.first += firstOffset, p.second += secondOffset;
    return out;
}

}  // namespace vz::look
