#include "look/interlaced_polish.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "look/dither/light.h"
#include "training/thread_team.h"

namespace vz::look {

namespace {

constexpr int W = kFrameWidth, H = kFrameHeight, kCells = 1000;
// One picture's white in whole light units; the two pictures' sum of nine
// pixels stays far within an int.
constexpr int kWhite = 1000;
constexpr int kMostSum = 9 * 2 * kWhite;

int lightUnits(int grey) {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        for (int g = 0; g < 256; ++g) t[g] = int(std::lround(kWhite * dither::LightOf(g)));
        return t;
    }();
    return table[std::clamp(grey, 0, 255)];
}

// The grey the eye sees of nine pixels of both pictures.
double greyOfSum(int sum) {
    static const std::vector<double> table = [] {
        std::vector<double> t(kMostSum + 1);
        for (int s = 0; s <= kMostSum; ++s) t[s] = dither::GreyOfLight(double(s) / kMostSum);
        return t;
    }();
    return table[std::clamp(sum, 0, kMostSum)];
}

}  // namespace

std::vector<double> SeenGreys(const GreyFrame& frame) {
    std::vector<double> light(frame.size()), out(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) light[i] = dither::LightOf(frame[i]);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double s = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    s += light[std::clamp(y + dy, 0, H - 1) * W + std::clamp(x + dx, 0, W - 1)];
            out[y * W + x] = dither::GreyOfLight(s / 9);
        }
    return out;
}

namespace {

// A cell's characters are screened by the squared error of their light sums,
// each weighed by how much it moves the grey seen there; only the best few
// are judged as the eye sees them.
constexpr int kScreened = 24;

// Sums of nine over a cell's window (rows and columns -1..8, row-major) of
// `at(cx, cy)`, the light at cell coordinates -2..9.
template <typename At>
std::array<int, 100> windowSums(const At& at) {
    std::array<int, 100> out{};
    for (int qy = -1; qy <= 8; ++qy)
        for (int qx = -1; qx <= 8; ++qx) {
            int t = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) t += at(qx + dx, qy + dy);
            out[(qy + 1) * 10 + qx + 1] = t;
        }
    return out;
}

struct Pair {
    const std::vector<double>& seen;
    std::vector<float> want, slope;  // per pixel: the source's light sum of nine, and its weight
    std::vector<int> sum;  // both pictures' light at each pixel
    double likeness;

    // The cost of the eye's view over a cell's window (its 8x8 and the ring
    // around it, rows and columns -1..8) from the window's light sums of nine
    // (`sums`, row-major 10x10; `inside` the window pixels within the picture).
    double score(int cell, const int* sums, bool (*inside)(int, int)) const {
        const int x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
        double e = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sd = 0;
        int n = 0;
        for (int qy = -1; qy <= 8; ++qy)
            for (int qx = -1; qx <= 8; ++qx) {
                const int px = x0 + qx, py = y0 + qy;
                if (inside && !inside(px, py)) continue;
                const double y = greyOfSum(sums[(qy + 1) * 10 + qx + 1]);
                const double x = seen[py * W + px];
                const double d = y - x;
                e += d * d;
                sx += x, sy += y, sxx += x * x, syy += y * y, sd += d;
                ++n;
            }
        if (likeness == 0) return e;
        const double mx = sx / n, my = sy / n;
        const double vx = sxx / n - mx * mx, vy = syy / n - my * my, vd = e / n - (sd / n) * (sd / n);
        const double unlike = (mx - my) * (mx - my) / (mx * mx + my * my + kLikenessMean) + vd / (vx + vy + kLikenessContrast);
        return e + likeness * n * unlike;
    }

    // The same with `own` (64 light sums of both pictures) in the cell, edges repeated: for any cell.
    double cost(int cell, const std::array<int, 64>& own) const {
        const int x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
        std::array<int, 144> patch;  // rows and columns -2..9
        for (int qy = -2; qy <= 9; ++qy)
            for (int qx = -2; qx <= 9; ++qx) {
                const int px = std::clamp(x0 + qx, 0, W - 1), py = std::clamp(y0 + qy, 0, H - 1);
                const int cx = px - x0, cy = py - y0;
                patch[(qy + 2) * 12 + qx + 2] =
                    cx >= 0 && cx < 8 && cy >= 0 && cy < 8 ? own[cy * 8 + cx] : sum[py * W + px];
            }
        std::array<int, 100> sums;
        for (int qy = -1; qy <= 8; ++qy)
            for (int qx = -1; qx <= 8; ++qx) {
                int t = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) t += patch[(qy + 2 + dy) * 12 + qx + 2 + dx];
                sums[(qy + 1) * 10 + qx + 1] = t;
            }
        return score(cell, sums.data(), [](int px, int py) { return px >= 0 && px < W && py >= 0 && py < H; });
    }

    // The light sums over a cell's window of what lies outside the cell (and
    // within the picture).
    std::array<int, 100> ring(int cell) const {
        const int x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
        return windowSums([&](int cx, int cy) {
            const int px = x0 + cx, py = y0 + cy;
            const bool own = cx >= 0 && cx < 8 && cy >= 0 && cy < 8;
            return !own && px >= 0 && px < W && py >= 0 && py < H ? sum[py * W + px] : 0;
        });
    }
};

bool innerCell(int cell) {
    const int cx = cell % 40, cy = cell / 40;
    return cx > 0 && cx < 39 && cy > 0 && cy < 24;
}

// A character's own light sums of nine over its window, in one variable grey.
std::array<int, 100> ownSums(const std::array<int, 64>& light) {
    return windowSums([&](int cx, int cy) { return cx >= 0 && cx < 8 && cy >= 0 && cy < 8 ? light[cy * 8 + cx] : 0; });
}

// The light of a character's pixels in a cell's variable grey.
std::array<int, 64> lightOf(const Character& ch, int variable, const CharacterModel& m) {
    std::array<int, 64> out;
    for (int i = 0; i < 64; ++i) out[i] = lightUnits(m.level(ch.code[i], variable));
    return out;
}

}  // namespace

void PolishInterlacedPair(const GreyFrame& frame, InterlacedScreens& two, const CharacterModel& m,
                          const PairPolish& how) {
    const std::vector<double> seen = SeenGreys(frame);
    Pair pair{seen, {}, {}, std::vector<int>(std::size_t(W) * H, 0), how.likeness};
    for (double grey : pair.seen) {
        const double light = dither::LightOf(0) + std::pow(grey / 255, 2.2);
        const double sum = std::max(light, 0.002) * kMostSum;
        pair.want.push_back(float(light * kMostSum));
        pair.slope.push_back(float(std::pow(std::max(grey, 1.0) / (2.2 * sum), 2)));
    }
    for (int k = 0; k < 2; ++k) {
        const GreyFrame shown = RenderC64Screen(two.characters[k], two.cells[k], m);
        for (std::size_t i = 0; i < shown.size(); ++i) pair.sum[i] += lightUnits(shown[i]);
    }
    const int threads = TeamSize(kCells * 256, 64 * 256);
    const auto optionIndex = [&](int variable) {
        return std::size_t(std::find(m.options.begin(), m.options.end(), variable) - m.options.begin());
    };
    // Per picture, option and character: the character's own light sums.
    std::array<std::vector<std::vector<std::array<int, 100>>>, 2> sums;
    std::array<std::vector<std::vector<std::array<float, 100>>>, 2> screen;  // the same, for screening
    for (int k = 0; k < 2; ++k)
        for (int variable : m.options) {
            auto& perChar = sums[k].emplace_back();
            auto& asFloat = screen[k].emplace_back();
            for (const Character& ch : two.characters[k]) {
                perChar.push_back(ownSums(lightOf(ch, variable, m)));
                std::array<float, 100>& f = asFloat.emplace_back();
                std::copy(perChar.back().begin(), perChar.back().end(), f.begin());
            }
        }
    // The cells two apart in both directions, quarter by quarter: they never
    // see each other's pixels, so each quarter is matched at once, the same on
    // any number of threads.
    std::array<std::vector<int>, 4> quarters;
    for (int cell = 0; cell < kCells; ++cell) quarters[(cell / 40) % 2 * 2 + (cell % 40) % 2].push_back(cell);
    const auto bothLight = [&](int first, int second, int variable) {
        const std::array<int, 64> a = lightOf(two.characters[0][first], variable, m);
        const std::array<int, 64> b = lightOf(two.characters[1][second], variable, m);
        std::array<int, 64> own;
        for (int p = 0; p < 64; ++p) own[p] = a[p] + b[p];
        return own;
    };
    // Per phase and flat pair: both pictures' own light sums over the window.
    std::array<std::vector<std::array<int, 100>>, 3> flatSums;
    for (int phase = 0; phase < 3; ++phase)
        for (const FlatPair& f : how.flats[phase]) flatSums[phase].push_back(ownSums(bothLight(f.first, f.second, f.variable)));
    // A flat level replaces both pictures' characters and the colour they share.
    const auto flatten = [&](const std::vector<int>& members, std::vector<char>& moved) {
        ParallelFor(int(members.size()), 8, threads, [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const int cell = members[i];
                const std::vector<FlatPair>& flats = how.flats[FlatPhase(cell)];
                if (flats.empty()) continue;
                CellChoice& a = two.cells[0][cell];
                CellChoice& b = two.cells[1][cell];
                // Inside the picture the window is the ring's sums and the cell's own.
                const bool inner = innerCell(cell);
                const std::array<int, 100> ring = inner ? pair.ring(cell) : std::array<int, 100>{};
                const auto seenCost = [&](const std::array<int, 64>& own, const std::array<int, 100>* sums) {
                    if (!inner) return pair.cost(cell, own);
                    const std::array<int, 100> mine = sums ? *sums : ownSums(own);
                    std::array<int, 100> window;
                    for (int j = 0; j < 100; ++j) window[j] = ring[j] + mine[j];
                    return pair.score(cell, window.data(), nullptr);
                };
                double best = seenCost(bothLight(a.character, b.character, a.variable), nullptr);
                const FlatPair* chosen = nullptr;
                for (std::size_t f = 0; f < flats.size(); ++f) {
                    const double e = inner ? seenCost({}, &flatSums[FlatPhase(cell)][f])
                                           : pair.cost(cell, bothLight(flats[f].first, flats[f].second, flats[f].variable));
                    if (e < best) best = e, chosen = &flats[f];
                }
                if (!chosen) continue;
                a = {chosen->first, chosen->variable};
                b = {chosen->second, chosen->variable};
                const std::array<int, 64> own = bothLight(a.character, b.character, a.variable);
                const int x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) pair.sum[(y0 + y) * W + x0 + x] = own[y * 8 + x];
                moved[i] = 1;
            }
        });
    };
    for (int round = 0; round < how.rounds; ++round) {
        bool changed = false;
        for (const std::vector<int>& members : quarters) {
            std::vector<char> moved(members.size(), 0);
            flatten(members, moved);
            changed = changed || std::find(moved.begin(), moved.end(), 1) != moved.end();
        }
        for (int k = 0; k < 2; ++k) {
            const std::vector<Character>& chars = two.characters[k];
            std::vector<CellChoice>& cells = two.cells[k];
            const std::vector<Character>& otherChars = two.characters[1 - k];
            const std::vector<CellChoice>& otherCells = two.cells[1 - k];
            for (int quarter = 0; quarter < 4; ++quarter) {
                const std::vector<int>& members = quarters[quarter];
                std::vector<char> moved(members.size(), 0);
                ParallelFor(int(members.size()), 8, threads, [&](int begin, int end) {
                    for (int i = begin; i < end; ++i) {
                        const int cell = members[i];
                        const int variable = cells[cell].variable;
                        const std::array<int, 64> other =
                            lightOf(otherChars[otherCells[cell].character], variable, m);
                        std::array<int, 64> own;
                        const auto withOther = [&](const Character& ch) {
                            const std::array<int, 64> mine = lightOf(ch, variable, m);
                            for (int p = 0; p < 64; ++p) own[p] = mine[p] + other[p];
                        };
                        // The characters screened by their light sums (the cell's own
                        // sums add to the rest of the window's), then judged as seen.
                        const std::size_t o = optionIndex(variable);
                        std::array<int, 100> fixed = pair.ring(cell);
                        const std::array<int, 100>& theirs = sums[1 - k][o][otherCells[cell].character];
                        for (int j = 0; j < 100; ++j) fixed[j] += theirs[j];
                        std::array<float, 100> want{}, slope{};
                        const int x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
                        for (int j = 0; j < 100; ++j) {
                            const int px = x0 - 1 + j % 10, py = y0 - 1 + j / 10;
                            if (px < 0 || px >= W || py < 0 || py >= H) continue;
                            want[j] = pair.want[py * W + px] - float(fixed[j]);
                            slope[j] = pair.slope[py * W + px];
                        }
                        std::vector<std::pair<float, int>> screened(chars.size());
                        for (int c = 0; c < int(chars.size()); ++c) {
                            const std::array<float, 100>& mine = screen[k][o][c];
                            float e = 0;
                            for (int j = 0; j < 100; ++j) {
                                const float d = mine[j] - want[j];
                                e += slope[j] * d * d;
                            }
                            screened[c] = {e, c};
                        }
                        const int kept = std::min(kScreened, int(screened.size()));
                        std::partial_sort(screened.begin(), screened.begin() + kept, screened.end());
                        const bool inner = innerCell(cell);
                        const auto seenCost = [&](int c) {
                            if (!inner) {
                                withOther(chars[c]);
                                return pair.cost(cell, own);
                            }
                            std::array<int, 100> window;
                            const std::array<int, 100>& mine = sums[k][o][c];
                            for (int j = 0; j < 100; ++j) window[j] = fixed[j] + mine[j];
                            return pair.score(cell, window.data(), nullptr);
                        };
                        int bestChar = cells[cell].character;
                        double best = seenCost(bestChar);
                        for (int r = 0; r < kept; ++r) {
                            const int c = screened[r].second;
                            if (c == cells[cell].character) continue;
                            const double e = seenCost(c);
                            if (e < best) best = e, bestChar = c;
                        }
                        if (bestChar == cells[cell].character) continue;
                        cells[cell].character = bestChar;
                        withOther(chars[bestChar]);
                        for (int y = 0; y < 8; ++y)
                            for (int x = 0; x < 8; ++x) pair.sum[(y0 + y) * W + x0 + x] = own[y * 8 + x];
                        moved[i] = 1;
                    }
                });
                changed = changed || std::find(moved.begin(), moved.end(), 1) != moved.end();
            }
        }
        if (!changed) break;
    }
}

}  // namespace vz::look
