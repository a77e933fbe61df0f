#include "look/colour/colour_training.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "look/colour/c64_palette.h"
#include "look/colour/colour_space.h"
#include "look/colour/shared_colours.h"
#include "look/colour_kernels/colour_kernels.h"
#include "training/thread_team.h"

namespace vz::look::colour {

namespace {

constexpr int W = kFrameWidth, H = kFrameHeight, kCells = 1000;
constexpr int kTrainingCells = 6000;  // most cells the characters are trained on
constexpr int kRegisterCells = 250;   // cells the first choice of shared colours looks at
constexpr int kLloydPasses = 3, kPolishRounds = 3;
constexpr float kInf = std::numeric_limits<float>::max();

int cellX(int cell) { return (cell % 40) * 8; }
int cellY(int cell) { return (cell / 40) * 8; }

// Which window pixels (the cell's 8x8 and the ring around it) lie beyond the
// picture: by the cell's row (top, middle, bottom) and column.
int edgeClass(int cell) {
    const int r = cell / 40, c = cell % 40;
    return (r == 0 ? 0 : r == 24 ? 2 : 1) * 3 + (c == 0 ? 0 : c == 39 ? 2 : 1);
}
bool windowInside(int cls, int qx, int qy) {
    const int r = cls / 3, c = cls % 3;
    return !((r == 0 && qy < 0) || (r == 2 && qy > 7) || (c == 0 && qx < 0) || (c == 2 && qx > 7));
}

// The bit pair of pixel pair j (0..3) in a row byte, and the bit of pixel x.
int pairCode(std::uint8_t byte, int j) { return (byte >> (6 - 2 * j)) & 3; }
int bitOf(std::uint8_t byte, int x) { return (byte >> (7 - x)) & 1; }

// A frame in linear light, and its 3x3 box sums (pixels beyond the edge count nothing).
struct LinearFrame {
    std::vector<Vec3> light, sums;
};

const std::array<float, 256>& linearTable() {
    static const std::array<float, 256> lin = [] {
        std::array<float, 256> t{};
        for (int v = 0; v < 256; ++v) t[v] = LinearOfByte(v);
        return t;
    }();
    return lin;
}

Vec3 lightAt(const std::uint8_t* rgb, int i) {
    const std::array<float, 256>& lin = linearTable();
    return {lin[rgb[3 * i]], lin[rgb[3 * i + 1]], lin[rgb[3 * i + 2]]};
}

LinearFrame linearOf(const std::uint8_t* rgb) {
    LinearFrame f;
    f.light.resize(kFrameSamples);
    for (int i = 0; i < kFrameSamples; ++i) f.light[i] = lightAt(rgb, i);
    std::vector<Vec3> rows(kFrameSamples);
    f.sums.resize(kFrameSamples);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Vec3 s = f.light[y * W + x];
            if (x > 0) s += f.light[y * W + x - 1];
            if (x + 1 < W) s += f.light[y * W + x + 1];
            rows[y * W + x] = s;
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Vec3 s = rows[y * W + x];
            if (y > 0) s += rows[(y - 1) * W + x];
            if (y + 1 < H) s += rows[(y + 1) * W + x];
            f.sums[y * W + x] = s;
        }
    return f;
}

// The palette as a cell's error map sees it.
struct CellMetric {
    Mat3 map{};
    std::array<Vec3, 16> p;       // each colour's light, mapped
    std::array<float, 256> gram;  // p[i] . p[j]
};

CellMetric metricOf(const Mat3& map, const std::array<Vec3, 16>& palette) {
    CellMetric m;
    m.map = map;
    for (int i = 0; i < 16; ++i) m.p[i] = mapped(map, palette[i]);
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) m.gram[i * 16 + j] = dot(m.p[i], m.p[j]);
    return m;
}

// What a cell's own character has to make of the eye's picture: W(p), the sum
// of the mapped target over the window pixels that pixel p's light reaches.
struct Target {
    std::array<Vec3, 64> w;
    std::array<Vec3, 32> pair, left;  // w summed over each pixel pair, and the pair's left pixel
    Vec3 total;         // sum of w
    float self = 0;     // |target|^2 over the window
    int cls = 4;
    const CellMetric* metric = nullptr;
    std::array<Vec3, 100> u;  // the mapped target per window pixel (zero beyond the edge)
};

// `screen`: the light the pixels around the cell show (the cell's own are left out).
Target targetOf(const LinearFrame& src, const std::vector<Vec3>& screen, int cell, const CellMetric& metric) {
    Target t;
    t.cls = edgeClass(cell);
    t.metric = &metric;
    const int x0 = cellX(cell), y0 = cellY(cell);
    for (int qy = -1; qy <= 8; ++qy)
        for (int qx = -1; qx <= 8; ++qx) {
            Vec3& u = t.u[(qy + 1) * 10 + qx + 1];
            u = {};
            const int px = x0 + qx, py = y0 + qy;
            if (px < 0 || px >= W || py < 0 || py >= H) continue;
            Vec3 v = src.sums[py * W + px];
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int cx = qx + dx, cy = qy + dy;
                    if (cx >= 0 && cx < 8 && cy >= 0 && cy < 8) continue;
                    const int sx = x0 + cx, sy = y0 + cy;
                    if (sx < 0 || sx >= W || sy < 0 || sy >= H) continue;
                    v -= screen[sy * W + sx];
                }
            u = mapped(metric.map, v);
            t.self += dot(u, u);
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Vec3 s;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) s += t.u[(y + dy + 1) * 10 + x + dx + 1];
            t.w[y * 8 + x] = s;
            t.total += s;
        }
    for (int i = 0; i < 32; ++i) t.left[i] = t.w[2 * i], t.pair[i] = t.w[2 * i] + t.w[2 * i + 1];
    return t;
}

// How much each pair of codes overlaps in a character's blurred window, per
// edge class: multicolour bit pairs (4 codes) and hires bits (2).
struct GlyphStats {
    std::array<std::array<float, 16>, 9> mc{};
    std::array<std::array<float, 4>, 9> hi{};
};

GlyphStats statsOf(const Glyph& g) {
    GlyphStats s;
    for (int qy = -1; qy <= 8; ++qy)
        for (int qx = -1; qx <= 8; ++qx) {
            float nm[4] = {}, nh[2] = {};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = qx + dx, y = qy + dy;
                    if (x < 0 || x > 7 || y < 0 || y > 7) continue;
                    nm[pairCode(g[y], x / 2)] += 1;
                    nh[bitOf(g[y], x)] += 1;
                }
            for (int cls = 0; cls < 9; ++cls) {
                if (!windowInside(cls, qx, qy)) continue;
                for (int k = 0; k < 4; ++k)
                    for (int l = 0; l < 4; ++l) s.mc[cls][k * 4 + l] += nm[k] * nm[l];
                for (int k = 0; k < 2; ++k)
                    for (int l = 0; l < 2; ++l) s.hi[cls][k * 2 + l] += nh[k] * nh[l];
            }
        }
    return s;
}

struct Mode {
    ColourLook look = ColourLook::Multicolour;
    Registers r;
    bool multicolour() const { return look == ColourLook::Multicolour; }
    int hiresColours() const { return multicolour() ? 8 : 16; }
};

struct Choice {
    int glyph = 0;
    std::uint8_t ram = 0;
    float error = kInf;  // less the target's own |u|^2
};

// The characters laid out for the search kernels: a lane each.
struct CharacterTable {
    int count = 0, stride = 0;
    std::vector<std::int32_t> codes;
    std::vector<float> stats;
    simd::ColourCharacters view() const { return {count, stride, codes.data(), stats.data()}; }
};

CharacterTable tableOf(const Glyph* glyphs, const GlyphStats* stats, int count) {
    CharacterTable t;
    t.count = count;
    t.stride = (count + simd::kColourLanes - 1) / simd::kColourLanes * simd::kColourLanes;
    t.codes.assign(std::size_t(simd::kColourPairs) * t.stride, 0);
    t.stats.assign(std::size_t(simd::kColourEdgeClasses) * simd::kColourStats * t.stride, 0.0f);
    for (int g = 0; g < count; ++g) {
        for (int i = 0; i < simd::kColourPairs; ++i) t.codes[i * t.stride + g] = pairCode(glyphs[g][i / 4], i % 4);
        for (int cls = 0; cls < simd::kColourEdgeClasses; ++cls) {
            float* n = &t.stats[std::size_t(cls) * simd::kColourStats * t.stride + g];
            const auto& hi = stats[g].hi[cls];
            n[0] = hi[0], n[t.stride] = hi[1], n[2 * t.stride] = hi[3];
            for (int k = 0; k < 16; ++k) n[(3 + k) * t.stride] = stats[g].mc[cls][k];
        }
    }
    return t;
}

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 arrays are read as float triples");

simd::ColourMode kernelModeOf(const Mode& mode) {
    return {mode.r.d021, mode.r.d022, mode.r.d023, mode.hiresColours(), mode.multicolour()};
}

// The best character and colour RAM for a cell among the table's.
Choice bestChoice(const CharacterTable& table, const Target& t, const Mode& mode) {
    const CellMetric& m = *t.metric;
    const simd::ColourCell cell{&t.pair[0].x, &t.left[0].x, &t.total.x, t.cls, &m.p[0].x, m.gram.data()};
    const simd::ColourChoice c = simd::ActiveColourKernels().bestChoice(table.view(), cell, kernelModeOf(mode));
    return {c.character, std::uint8_t(c.ram), c.error};
}

// Cells laid out for the one-character kernel: a lane each, in blocks.
struct CellBlocks {
    int count = 0;
    std::vector<float> rows;
    std::vector<std::int32_t> classes;
    simd::ColourCellBlock block(int k) const {
        return {rows.data() + std::size_t(k) * simd::kCellRows * simd::kColourLanes,
                classes.data() + std::size_t(k) * simd::kColourLanes};
    }
    int blocks() const { return (count + simd::kColourLanes - 1) / simd::kColourLanes; }
};

CellBlocks blocksOf(const std::vector<Target>& targets) {
    constexpr int L = simd::kColourLanes;
    CellBlocks b;
    b.count = int(targets.size());
    b.rows.assign(std::size_t(b.blocks()) * simd::kCellRows * L, 0.0f);
    b.classes.assign(std::size_t(b.blocks()) * L, 4);
    for (int i = 0; i < b.count; ++i) {
        const Target& t = targets[i];
        float* lane = b.rows.data() + std::size_t(i / L) * simd::kCellRows * L + i % L;
        const auto put = [&](int row, const Vec3& v) {
            lane[row * L] = v.x, lane[(row + 1) * L] = v.y, lane[(row + 2) * L] = v.z;
        };
        for (int p = 0; p < simd::kColourPairs; ++p)
            put(simd::kCellPairRow + 3 * p, t.pair[p]), put(simd::kCellLeftRow + 3 * p, t.left[p]);
        put(simd::kCellTotalRow, t.total);
        for (int c = 0; c < 16; ++c) put(simd::kCellPaletteRow + 3 * c, t.metric->p[c]);
        for (int k = 0; k < 256; ++k) lane[(simd::kCellGramRow + k) * L] = t.metric->gram[k];
        b.classes[i] = t.cls;
    }
    return b;
}

// One character laid out for the one-character kernel.
struct OneCharacter {
    std::array<std::int32_t, simd::kColourPairs> codes{};
    std::array<float, simd::kColourStats * 16> stats{};
    simd::ColourCharacter view() const { return {codes.data(), stats.data()}; }
};

OneCharacter oneCharacterOf(const Glyph& g, const GlyphStats& st) {
    OneCharacter c;
    for (int i = 0; i < simd::kColourPairs; ++i) c.codes[i] = pairCode(g[i / 4], i % 4);
    for (int cls = 0; cls < simd::kColourEdgeClasses; ++cls) {
        c.stats[0 * 16 + cls] = st.hi[cls][0], c.stats[1 * 16 + cls] = st.hi[cls][1], c.stats[2 * 16 + cls] = st.hi[cls][3];
        for (int k = 0; k < 16; ++k) c.stats[(3 + k) * 16 + cls] = st.mc[cls][k];
    }
    return c;
}

// The colour number of each of the two pixels of pair j under bits `code`.
std::array<int, 2> pairColours(int code, std::uint8_t ram, const Mode& mode) {
    if (mode.multicolour() && ram >= 8) {
        const int c[4] = {mode.r.d021, mode.r.d022, mode.r.d023, ram & 7};
        return {c[code], c[code]};
    }
    const int fg = mode.multicolour() ? ram & 7 : ram & 15;
    return {code & 2 ? fg : mode.r.d021, code & 1 ? fg : mode.r.d021};
}

// Four floats a step, on any processor (GCC and Clang vectors).
using Lanes4 = float __attribute__((vector_size(16)));

// Coordinate descent over the character's pixel pairs: each takes the bits
// that lower its cells' summed error most.
void refineGlyph(Glyph& g, const std::vector<const Target*>& members, const std::vector<std::uint8_t>& rams,
                 const Mode& mode) {
    const std::size_t n = members.size();
    if (n == 0) return;
    // Residual over each member's window: the character's light less the target, mapped.
    std::vector<std::array<Vec3, 100>> res(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Target& t = *members[i];
        const CellMetric& m = *t.metric;
        res[i] = t.u;
        for (auto& r : res[i]) r = -1.0f * r;
        for (int y = 0; y < 8; ++y)
            for (int j = 0; j < 4; ++j) {
                const auto c = pairColours(pairCode(g[y], j), rams[i], mode);
                for (int u = 0; u < 2; ++u)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (windowInside(t.cls, 2 * j + u + dx, y + dy))
                                res[i][(y + dy + 1) * 10 + 2 * j + u + dx + 1] += m.p[c[u]];
            }
    }
    for (int sweep = 0; sweep < 2; ++sweep)
        for (int y = 0; y < 8; ++y)
            for (int j = 0; j < 4; ++j) {
                const int k0 = pairCode(g[y], j);
                // The three other codes side by side, a lane each (the fourth
                // repeats the first), each summed in the same order as alone.
                int other[4], lanes = 0;
                for (int k1 = 0; k1 < 4; ++k1)
                    if (k1 != k0) other[lanes++] = k1;
                other[3] = other[0];
                Lanes4 delta = {0, 0, 0, 0};
                for (std::size_t i = 0; i < n; ++i) {
                    const Target& t = *members[i];
                    const CellMetric& m = *t.metric;
                    const auto a = pairColours(k0, rams[i], mode);
                    Lanes4 d0[3] = {}, d1[3] = {};
                    for (int l = 0; l < 4; ++l) {
                        const auto b = pairColours(other[l], rams[i], mode);
                        const Vec3 e0 = m.p[b[0]] - m.p[a[0]], e1 = m.p[b[1]] - m.p[a[1]];
                        d0[0][l] = e0.x, d0[1][l] = e0.y, d0[2][l] = e0.z;
                        d1[0][l] = e1.x, d1[1][l] = e1.y, d1[2][l] = e1.z;
                    }
                    // Each pixel's light reaches its 3x3; both together reach the 4x3 around the pair.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int qx = 2 * j - 1; qx <= 2 * j + 2; ++qx) {
                            const int qy = y + dy;
                            if (!windowInside(t.cls, qx, qy)) continue;
                            const bool r0 = qx <= 2 * j + 1, r1 = qx >= 2 * j;
                            Lanes4 d[3] = {};
                            for (int c = 0; c < 3; ++c) {
                                if (r0) d[c] = d[c] + d0[c];
                                if (r1) d[c] = d[c] + d1[c];
                            }
                            const Vec3& r = res[i][(qy + 1) * 10 + qx + 1];
                            const Lanes4 dr = d[0] * r.x + d[1] * r.y + d[2] * r.z;
                            const Lanes4 dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                            delta = delta + (2.0f * dr + dd);
                        }
                }
                float bestDelta = 0;
                int bestCode = k0;
                for (int l = 0; l < 3; ++l)
                    if (delta[l] < bestDelta) bestDelta = delta[l], bestCode = other[l];
                if (bestCode == k0) continue;
                for (std::size_t i = 0; i < n; ++i) {
                    const Target& t = *members[i];
                    const CellMetric& m = *t.metric;
                    const auto a = pairColours(k0, rams[i], mode), b = pairColours(bestCode, rams[i], mode);
                    const Vec3 d0 = m.p[b[0]] - m.p[a[0]], d1 = m.p[b[1]] - m.p[a[1]];
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int qx = 2 * j - 1; qx <= 2 * j + 2; ++qx) {
                            const int qy = y + dy;
                            if (!windowInside(t.cls, qx, qy)) continue;
                            Vec3& r = res[i][(qy + 1) * 10 + qx + 1];
                            if (qx <= 2 * j + 1) r += d0;
                            if (qx >= 2 * j) r += d1;
                        }
                }
                const int shift = 6 - 2 * j;
                g[y] = static_cast<std::uint8_t>((g[y] & ~(3 << shift)) | (bestCode << shift));
            }
}

// One frame's part of the work: its light, each cell's error map, and the
// screen as it now stands.
struct FrameWork {
    LinearFrame src;
    std::vector<CellMetric> metrics;
};

FrameWork frameWorkOf(const std::uint8_t* rgb, const std::array<Vec3, 16>& palette) {
    FrameWork f{linearOf(rgb), {}};
    f.metrics.reserve(kCells);
    for (int cell = 0; cell < kCells; ++cell) {
        Vec3 mean;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) mean += f.src.light[(cellY(cell) + y) * W + cellX(cell) + x];
        f.metrics.push_back(metricOf(ErrorMapAt((1.0f / 64) * mean), palette));
    }
    return f;
}

void drawCell(std::vector<Vec3>& screen, const Glyph& g, std::uint8_t ram, int cell, const Mode& mode,
              const std::array<Vec3, 16>& palette) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            screen[(cellY(cell) + y) * W + cellX(cell) + x] = palette[PixelColour(g, x, y, ram, mode.r, mode.look)];
}

// The whole screen's error: each pixel's blurred light against the source's,
// mapped by its cell's error map.
double screenError(const FrameWork& f, const std::vector<Vec3>& screen) {
    const LinearFrame shown = [&] {
        LinearFrame s;
        s.light = screen;
        std::vector<Vec3> rows(kFrameSamples);
        s.sums.resize(kFrameSamples);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Vec3 v = screen[y * W + x];
                if (x > 0) v += screen[y * W + x - 1];
                if (x + 1 < W) v += screen[y * W + x + 1];
                rows[y * W + x] = v;
            }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Vec3 v = rows[y * W + x];
                if (y > 0) v += rows[(y - 1) * W + x];
                if (y + 1 < H) v += rows[(y + 1) * W + x];
                s.sums[y * W + x] = v;
            }
        return s;
    }();
    double e = 0;
    for (int i = 0; i < kFrameSamples; ++i) {
        const int cell = (i / W / 8) * 40 + (i % W) / 8;
        const Vec3 d = mapped(f.metrics[cell].map, shown.sums[i] - f.src.sums[i]);
        e += dot(d, d);
    }
    return e;
}

// The shared colours: those that let the cells, pixel pair by pixel pair,
// come nearest their source colours (each cell also taking its own colour).
Registers chooseRegisters(const std::vector<const std::uint8_t*>& frames, ColourLook look, const C64Palette& rgb) {
    std::array<Vec3, 16> lab;
    for (int c = 0; c < 16; ++c)
        lab[c] = LabOfLinear({LinearOfByte(rgb[c].r), LinearOfByte(rgb[c].g), LinearOfByte(rgb[c].b)});
    const bool mc = look == ColourLook::Multicolour;
    const int unit = mc ? 2 : 1, units = 64 / unit;
    // Distance of every unit (of a few cells, spread over the frames) to every colour.
    const int total = int(frames.size()) * kCells, used = std::min(total, kRegisterCells);
    std::vector<std::array<float, 16>> d(std::size_t(used) * units);
    for (int i = 0; i < used; ++i) {
        const int n = int((long long)i * total / used);
        const std::uint8_t* f = frames[n / kCells];
        const int cell = n % kCells;
        for (int u = 0; u < units; ++u) {
            const int y = cellY(cell) + u / (8 / unit), x = cellX(cell) + (u % (8 / unit)) * unit;
            Vec3 c;
            for (int k = 0; k < unit; ++k) c += lightAt(f, y * W + x + k);
            const Vec3 l = LabOfLinear((1.0f / unit) * c);
            for (int k = 0; k < 16; ++k) {
                const Vec3 e = l - lab[k];
                d[std::size_t(i) * units + u][k] = dot(e, e);
            }
        }
    }
    const int own = mc ? 8 : 16;
    const auto cost = [&](int b, int m1, int m2) {
        double sum = 0;
        for (int i = 0; i < used; ++i) {
            float best = kInf;
            for (int v = 0; v < own; ++v) {
                float s = 0;
                for (int u = 0; u < units; ++u) {
                    const auto& du = d[std::size_t(i) * units + u];
                    float m = std::min(du[b], du[v]);
                    if (mc) m = std::min({m, du[m1], du[m2]});
                    s += m;
                }
                best = std::min(best, s);
            }
            sum += best;
        }
        return sum;
    };
    int r[3] = {0, 11, 12};
    if (!mc) {
        double best = kInf;
        for (int b = 0; b < 16; ++b)
            if (const double c = cost(b, 0, 0); c < best) best = c, r[0] = b;
        return {std::uint8_t(r[0]), 0, 0};
    }
    double best = cost(r[0], r[1], r[2]);
    DescendRegisters(r, best, [&](const int (&t)[3]) { return cost(t[0], t[1], t[2]); });
    return {std::uint8_t(r[0]), std::uint8_t(r[1]), std::uint8_t(r[2])};
}

// A first character for a cell: each unit in the nearest of the colours the
// cell could show, for the cell colour and mode that come nearest.
Glyph firstGlyph(const FrameWork& f, int cell, const Mode& mode, const std::array<Vec3, 16>& palette) {
    const CellMetric& m = f.metrics[cell];
    Glyph best{};
    float bestError = kInf;
    const auto tryMode = [&](bool mc, int v) {
        Glyph g{};
        float e = 0;
        const int unit = mc ? 2 : 1;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; x += unit) {
                Vec3 c;
                for (int k = 0; k < unit; ++k) c += f.src.light[(cellY(cell) + y) * W + cellX(cell) + x + k];
                c = mapped(m.map, (1.0f / unit) * c);
                const int options[4] = {mode.r.d021, mc ? mode.r.d022 : v, mc ? mode.r.d023 : v, v};
                const int codes = mc ? 4 : 2;
                int bestCode = 0;
                float bestD = kInf;
                for (int k = 0; k < codes; ++k) {
                    const int colour = mc ? options[k] : (k ? v : mode.r.d021);
                    const Vec3 dd = c - m.p[colour];
                    if (const float dist = dot(dd, dd); dist < bestD) bestD = dist, bestCode = k;
                }
                e += unit * bestD;
                if (mc) g[y] |= std::uint8_t(bestCode << (6 - x));
                else g[y] |= std::uint8_t(bestCode << (7 - x));
            }
        if (e < bestError) bestError = e, best = g;
    };
    for (int v = 0; v < mode.hiresColours(); ++v) tryMode(false, v);
    if (mode.multicolour())
        for (int v = 0; v < 8; ++v) tryMode(true, v);
    (void)palette;
    return best;
}

// A screen made with shared colours `mode.r`, and its whole error (a single picture only).
struct Converted {
    ColourClip clip;
    double error = 0;
};

Converted convertWith(const std::vector<const std::uint8_t*>& rgbFrames, const Mode& mode,
                      const std::array<Vec3, 16>& palette, int count, const ColourClip* start,
                      const std::optional<FrameWork>& picture) {
    const int frameCount = int(rgbFrames.size());
    ColourClip clip;
    clip.registers = mode.r;
    double bestError = 0;
    std::vector<Glyph> glyphs;
    std::vector<GlyphStats> stats;
    if (start) {
        glyphs = start->glyphs;
        glyphs.resize(std::size_t(count));
        for (const Glyph& g : glyphs) stats.push_back(statsOf(g));
    }

    // The training cells, evenly spread, each first seen against its source's
    // own neighbours; each keeps its cell's error map.
    const int total = frameCount * kCells, used = start ? 0 : std::min(total, kTrainingCells);
    const int threads = TeamSize(std::min(total, kTrainingCells), 100);
    std::vector<Target> targets(used);
    std::vector<CellMetric> targetMetrics(used);
    std::vector<Glyph> initial(used);
    const auto trainingCell = [&](int i) { return int((long long)i * total / used); };
    const auto takeCells = [&](const FrameWork& f, int b, int e) {
        for (int i = b; i < e; ++i) {
            const int cell = trainingCell(i) % kCells;
            targetMetrics[i] = f.metrics[cell];
            targets[i] = targetOf(f.src, f.src.light, cell, targetMetrics[i]);
            initial[i] = firstGlyph(f, cell, mode, palette);
        }
    };
    if (picture) {
        ParallelFor(used, 16, threads, [&](int b, int e) { takeCells(*picture, b, e); });
    } else {
        // The training cells of frame k: [firstOf(k), firstOf(k + 1)).
        const auto firstOf = [&](int k) {
            int i = 0;
            while (i < used && trainingCell(i) / kCells < k) ++i;
            return i;
        };
        std::vector<int> first(frameCount + 1);
        for (int k = 0; k <= frameCount; ++k) first[k] = firstOf(k);
        ParallelFor(frameCount, 1, TeamSize(frameCount, 1), [&](int b, int e) {
            for (int k = b; k < e; ++k)
                if (first[k] < first[k + 1]) takeCells(frameWorkOf(rgbFrames[k], palette), first[k], first[k + 1]);
        });
    }

    // Seeds by k-means++ over the first characters, with a fixed generator.
    std::mt19937_64 rng(0xC0102u);
    std::vector<float> nearest(used, kInf);
    const CellBlocks seedCells = start ? CellBlocks{} : blocksOf(targets);
    int next = 0;
    while (!start && int(glyphs.size()) < count) {
        glyphs.push_back(initial[next]);
        stats.push_back(statsOf(glyphs.back()));
        const OneCharacter seed = oneCharacterOf(glyphs.back(), stats.back());
        ParallelFor(seedCells.blocks(), 4, threads, [&](int b, int e) {
            for (int k = b; k < e; ++k) {
                float errors[simd::kColourLanes];
                simd::ActiveColourKernels().characterErrors(seed.view(), seedCells.block(k), kernelModeOf(mode), errors);
                for (int lane = 0; lane < simd::kColourLanes; ++lane)
                    if (const int i = k * simd::kColourLanes + lane; i < used)
                        nearest[i] = std::min(nearest[i], std::max(0.0f, errors[lane] + targets[i].self));
            }
        });
        double sum = 0;
        for (float v : nearest) sum += v;
        if (sum <= 0) break;
        double r = std::uniform_real_distribution<double>(0, sum)(rng);
        next = 0;
        while (next < used - 1 && r >= nearest[next]) r -= nearest[next++];
    }
    while (int(glyphs.size()) < count) glyphs.push_back(glyphs.back()), stats.push_back(stats.back());
    CharacterTable table = tableOf(glyphs.data(), stats.data(), count);

    std::vector<Choice> assigned(used);
    const auto refineAll = [&](const std::vector<const Target*>& all, const std::vector<Choice>& choices) {
        const int n = int(all.size());
        std::vector<std::vector<const Target*>> members(count);
        std::vector<std::vector<std::uint8_t>> rams(count);
        for (int i = 0; i < n; ++i) {
            members[choices[i].glyph].push_back(all[i]);
            rams[choices[i].glyph].push_back(choices[i].ram);
        }
        // Unused characters take the worst-served cells.
        std::vector<int> order(n);
        for (int i = 0; i < n; ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return choices[a].error + all[a]->self > choices[b].error + all[b]->self;
        });
        int worst = 0;
        for (int c = 0; c < count; ++c)
            if (members[c].empty() && worst < n) {
                const int i = order[worst++];
                glyphs[c] = glyphs[choices[i].glyph];
                members[c].push_back(all[i]);
                rams[c].push_back(choices[i].ram);
            }
        ParallelFor(count, 1, TeamSize(count, 8), [&](int b, int e) {
            for (int c = b; c < e; ++c) {
                refineGlyph(glyphs[c], members[c], rams[c], mode);
                stats[c] = statsOf(glyphs[c]);
            }
        });
        table = tableOf(glyphs.data(), stats.data(), count);
    };
    std::vector<const Target*> all(used);
    for (int i = 0; i < used; ++i) all[i] = &targets[i];
    for (int pass = 0; pass < (start ? 0 : kLloydPasses); ++pass) {
        ParallelFor(used, 16, threads, [&](int b, int e) {
            for (int i = b; i < e; ++i) assigned[i] = bestChoice(table, targets[i], mode);
        });
        refineAll(all, assigned);
    }

    // Each frame matched against its own screen as it comes to stand, in four
    // sweeps of every other cell of every other row: cells of one sweep never
    // see each other's pixels, so they are matched at once and the result
    // does not depend on the threads. For a single picture the characters are
    // then polished on its cells.
    const auto matchFrame = [&](const FrameWork& f, std::vector<Vec3>& screen, std::vector<Choice>& cells,
                                int teamSize) {
        for (int sweep = 0; sweep < 4; ++sweep) {
            const int rows = sweep / 2 == 0 ? 13 : 12, sweepCells = rows * 20;
            const auto cellOf = [sweep](int i) { return ((i / 20) * 2 + sweep / 2) * 40 + (i % 20) * 2 + sweep % 2; };
            ParallelFor(sweepCells, 10, teamSize, [&](int b, int e) {
                for (int i = b; i < e; ++i) {
                    const int cell = cellOf(i);
                    cells[cell] = bestChoice(table, targetOf(f.src, screen, cell, f.metrics[cell]), mode);
                }
            });
            for (int i = 0; i < sweepCells; ++i)
                drawCell(screen, glyphs[cells[cellOf(i)].glyph], cells[cellOf(i)].ram, cellOf(i), mode, palette);
        }
    };
    clip.codes.resize(frameCount);
    clip.colourRam.resize(frameCount);
    const auto write = [&](int k, const std::vector<Choice>& cells) {
        for (int n = 0; n < kCells; ++n) {
            clip.codes[k][n] = std::uint8_t(cells[n].glyph);
            clip.colourRam[k][n] = cells[n].ram;
        }
    };
    if (picture) {
        const FrameWork& f = *picture;
        std::vector<Vec3> screen = f.src.light;
        std::vector<Choice> cells(kCells);
        matchFrame(f, screen, cells, threads);
        matchFrame(f, screen, cells, threads);
        bestError = screenError(f, screen);
        if (start) {
            // The start as it stands, where it comes nearer than its characters matched afresh.
            std::vector<Vec3> given = f.src.light;
            std::vector<Choice> givenCells(kCells);
            for (int n = 0; n < kCells; ++n) {
                givenCells[n] = {start->codes[0][n], start->colourRam[0][n], 0.0f};
                drawCell(given, glyphs[givenCells[n].glyph], givenCells[n].ram, n, mode, palette);
            }
            if (const double e = screenError(f, given); e < bestError)
                bestError = e, screen = std::move(given), cells = std::move(givenCells);
        }
        std::vector<Glyph> bestGlyphs = glyphs;
        std::vector<Choice> bestCells = cells;
        std::vector<Target> own(kCells);
        for (int round = 0; round < kPolishRounds; ++round) {
            ParallelFor(kCells, 25, threads, [&](int b, int e) {
                for (int cell = b; cell < e; ++cell) own[cell] = targetOf(f.src, screen, cell, f.metrics[cell]);
            });
            std::vector<const Target*> ownPtrs(kCells);
            for (int cell = 0; cell < kCells; ++cell) ownPtrs[cell] = &own[cell];
            refineAll(ownPtrs, cells);
            for (int cell = 0; cell < kCells; ++cell)
                drawCell(screen, glyphs[cells[cell].glyph], cells[cell].ram, cell, mode, palette);
            matchFrame(f, screen, cells, threads);
            const double e = screenError(f, screen);
            if (e >= bestError) break;
            bestError = e, bestGlyphs = glyphs, bestCells = cells;
        }
        glyphs = bestGlyphs;
        write(0, bestCells);
    } else {
        ParallelFor(frameCount, 1, TeamSize(frameCount, 1), [&](int b, int e) {
            for (int k = b; k < e; ++k) {
                const FrameWork f = frameWorkOf(rgbFrames[k], palette);
                std::vector<Vec3> screen = f.src.light;
                std::vector<Choice> cells(kCells);
                matchFrame(f, screen, cells, 1);
                matchFrame(f, screen, cells, 1);
                write(k, cells);
            }
        });
    }
    clip.glyphs = std::move(glyphs);
    return {std::move(clip), bestError};
}

}  // namespace

int PixelColour(const Glyph& g, int x, int y, std::uint8_t ram, const Registers& r, ColourLook mode) {
    if (mode == ColourLook::Multicolour && ram >= 8) {
        const int c[4] = {r.d021, r.d022, r.d023, ram & 7};
        return c[pairCode(g[y], x / 2)];
    }
    const int fg = mode == ColourLook::Multicolour ? ram & 7 : ram & 15;
    return bitOf(g[y], x) ? fg : r.d021;
}

bool NearlyGrey(const std::uint8_t* rgb) {
    double sum = 0;
    for (int i = 0; i < kFrameSamples; ++i) {
        const Vec3 lab = LabOfLinear(lightAt(rgb, i));
        sum += std::hypot(lab.y, lab.z);
    }
    return sum < 2.0 * kFrameSamples;
}

ColourClip ConvertInColour(const std::vector<const std::uint8_t*>& rgbFrames, ColourLook look, PaletteKind paletteKind,
                           int count, const ColourClip* start) {
    const C64Palette& rgb = PaletteColours(paletteKind);
    std::array<Vec3, 16> palette;
    for (int c = 0; c < 16; ++c) palette[c] = {LinearOfByte(rgb[c].r), LinearOfByte(rgb[c].g), LinearOfByte(rgb[c].b)};
    // A frame's work is made where it is needed, one frame at a time: a clip's
    // would not fit in memory all at once. A single picture keeps its own.
    std::optional<FrameWork> picture;
    if (rgbFrames.size() == 1) picture = frameWorkOf(rgbFrames[0], palette);
    if (start && !picture) start = nullptr;
    Mode mode{look, start ? start->registers : chooseRegisters(rgbFrames, look, rgb)};
    if (start || look != ColourLook::Multicolour) return convertWith(rgbFrames, mode, palette, count, start, picture).clip;
    // The first choice sees each pixel pair alone; the mixes a dither makes of them judge it again.
    mode.r = RegistersByMixes(rgbFrames, palette, mode.r);
    if (!picture) return convertWith(rgbFrames, mode, palette, count, start, picture).clip;
    // The mixes see block means, not the texture a cell must draw: the cells
    // dithered among their colours judge the set again, and a picture keeps
    // whichever screen comes nearer.
    Mode byCells = mode;
    Converted best, other;
    bool differ = false;
    const auto convertByCells = [&] {
        byCells.r = RegistersByCells(rgbFrames, palette, mode.r);
        differ = byCells.r != mode.r;
        if (differ) other = convertWith(rgbFrames, byCells, palette, count, start, picture);
    };
    // On two or three cores the two conversions run side by side, each on its own
    // (their loops run alone inside this one); with more, one after the other
    // with all of them. Either way the screens are the same.
    if (TeamSize(2, 1) == 2 && MaxThreads() <= 3) {
        ParallelFor(2, 1, 2, [&](int b, int e) {
            for (int k = b; k < e; ++k)
                if (k == 0) best = convertWith(rgbFrames, mode, palette, count, start, picture);
                else convertByCells();
        });
    } else {
        convertByCells();
        best = convertWith(rgbFrames, mode, palette, count, start, picture);
    }
    if (!differ) return std::move(best.clip);
    return std::move(other.error < best.error ? other : best).clip;
}

}  // namespace vz::look::colour
