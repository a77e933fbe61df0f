#include "look/colour/shared_colours.h"

#include <algorithm>
#include <limits>

#include "look/colour/colour_training.h"
#include "training/thread_team.h"
#include "workspace/picture.h"

namespace vz::look::colour {

namespace {

constexpr int kSide = 4, kPerRow = 8 / kSide, kBlocks = kPerRow * kPerRow;  // blocks of a cell
constexpr int kSampledCells = 250;  // cells judged, evenly spread over the frames
constexpr int kPairs = 16 * 16;

// Squared distance from t to the segment [a, b].
float toSegment(const Vec3& t, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a, at = t - a;
    const float len = dot(ab, ab);
    const float k = len > 0 ? std::clamp(dot(at, ab) / len, 0.0f, 1.0f) : 0.0f;
    const Vec3 d = at - k * ab;
    return dot(d, d);
}

// Each sampled block's distance to every mix of two colours, [block][a * 16 + b].
std::vector<std::array<float, kPairs>> mixDistances(const std::vector<const std::uint8_t*>& frames,
                                                    const std::array<Vec3, 16>& palette) {
    const int total = int(frames.size()) * 1000, used = std::min(total, kSampledCells);
    std::vector<std::array<float, kPairs>> out(std::size_t(used) * kBlocks);
    for (int i = 0; i < used; ++i) {
        const int n = int((long long)i * total / used);
        const std::uint8_t* f = frames[n / 1000];
        const int cell = n % 1000, x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
        Vec3 block[kBlocks], mean;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int p = 3 * ((y0 + y) * kFrameWidth + x0 + x);
                const Vec3 light{LinearOfByte(f[p]), LinearOfByte(f[p + 1]), LinearOfByte(f[p + 2])};
                block[(y / kSide) * kPerRow + x / kSide] += light;
                mean += light;
            }
        const Mat3 map = ErrorMapAt((1.0f / 64) * mean);
        std::array<Vec3, 16> p;
        for (int c = 0; c < 16; ++c) p[c] = mapped(map, palette[c]);
        for (int b = 0; b < kBlocks; ++b) {
            const Vec3 t = mapped(map, (1.0f / (kSide * kSide)) * block[b]);
            auto& d = out[std::size_t(i) * kBlocks + b];
            for (int c0 = 0; c0 < 16; ++c0)
                for (int c1 = c0; c1 < 16; ++c1) d[c0 * 16 + c1] = d[c1 * 16 + c0] = toSegment(t, p[c0], p[c1]);
        }
    }
    return out;
}

// The cells' summed cost under registers r: each cell takes the colour RAM
// colour (0-7) that serves its blocks best, as multicolour or as hires.
double costOf(const std::vector<std::array<float, kPairs>>& d, const int r[3]) {
    double sum = 0;
    const std::size_t cells = d.size() / kBlocks;
    for (std::size_t i = 0; i < cells; ++i) {
        float shared[kBlocks];
        for (int b = 0; b < kBlocks; ++b) {
            const auto& db = d[i * kBlocks + b];
            float m = std::numeric_limits<float>::max();
            for (int k = 0; k < 3; ++k)
                for (int l = k; l < 3; ++l) m = std::min(m, db[r[k] * 16 + r[l]]);
            shared[b] = m;
        }
        float best = std::numeric_limits<float>::max();
        for (int v = 0; v < 8; ++v) {
            float mc = 0, hires = 0;
            for (int b = 0; b < kBlocks; ++b) {
                const auto& db = d[i * kBlocks + b];
                mc += std::min({shared[b], db[v * 16 + v], db[v * 16 + r[0]], db[v * 16 + r[1]], db[v * 16 + r[2]]});
                hires += db[v * 16 + r[0]];
            }
            best = std::min({best, mc, hires});
        }
        sum += best;
    }
    return sum;
}

// A sampled cell as its error map sees it: its 64 pixels' light and the palette, mapped.
struct SampledCell {
    std::array<Vec3, 64> px;
    std::array<Vec3, 16> p;
};

std::vector<SampledCell> sampledCells(const std::vector<const std::uint8_t*>& frames,
                                      const std::array<Vec3, 16>& palette, int wanted) {
    const int total = int(frames.size()) * 1000, used = std::min(total, wanted);
    std::vector<SampledCell> out(used);
    for (int i = 0; i < used; ++i) {
        const int n = int((long long)i * total / used);
        const std::uint8_t* f = frames[n / 1000];
        const int cell = n % 1000, x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
        std::array<Vec3, 64> light;
        Vec3 mean;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int q = 3 * ((y0 + y) * kFrameWidth + x0 + x);
                light[y * 8 + x] = {LinearOfByte(f[q]), LinearOfByte(f[q + 1]), LinearOfByte(f[q + 2])};
                mean += light[y * 8 + x];
            }
        const Mat3 map = ErrorMapAt((1.0f / 64) * mean);
        for (int k = 0; k < 64; ++k) out[i].px[k] = mapped(map, light[k]);
        for (int c = 0; c < 16; ++c) out[i].p[c] = mapped(map, palette[c]);
    }
    return out;
}

// The blurred error of the cell dithered (error diffusion) among `colours`,
// in pixel units `unit` wide.
float ditheredError(const SampledCell& c, const int* colours, int count, int unit) {
    const int across = 8 / unit;
    std::array<Vec3, 64> carry{}, diff;
    for (int y = 0; y < 8; ++y)
        for (int ux = 0; ux < across; ++ux) {
            Vec3 t;
            for (int k = 0; k < unit; ++k) t += c.px[y * 8 + ux * unit + k];
            t = (1.0f / unit) * t + carry[y * 8 + ux];
            int best = colours[0];
            float bd = 3.4e38f;
            for (int j = 0; j < count; ++j) {
                const Vec3 d = t - c.p[colours[j]];
                if (const float e = dot(d, d); e < bd) bd = e, best = colours[j];
            }
            const Vec3 err = t - c.p[best];
            if (ux + 1 < across) carry[y * 8 + ux + 1] += (7.0f / 16) * err;
            if (y < 7) {
                if (ux > 0) carry[(y + 1) * 8 + ux - 1] += (3.0f / 16) * err;
                carry[(y + 1) * 8 + ux] += (5.0f / 16) * err;
                if (ux + 1 < across) carry[(y + 1) * 8 + ux + 1] += (1.0f / 16) * err;
            }
            for (int k = 0; k < unit; ++k) diff[y * 8 + ux * unit + k] = c.p[best] - c.px[y * 8 + ux * unit + k];
        }
    std::array<Vec3, 64> rows;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Vec3 v = diff[y * 8 + x];
            if (x > 0) v += diff[y * 8 + x - 1];
            if (x < 7) v += diff[y * 8 + x + 1];
            rows[y * 8 + x] = v;
        }
    float e = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Vec3 v = rows[y * 8 + x];
            if (y > 0) v += rows[(y - 1) * 8 + x];
            if (y < 7) v += rows[(y + 1) * 8 + x];
            e += dot(v, v);
        }
    return e;
}

// Each cell's best as a hires cell, by $D021 and its own colour: [cell][d021 * 8 + v].
std::vector<std::array<float, 128>> hiresErrors(const std::vector<SampledCell>& cells) {
    std::vector<std::array<float, 128>> out(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (int b = 0; b < 16; ++b)
            for (int v = 0; v < 8; ++v) {
                const int hi[2] = {b, v};
                out[i][b * 8 + v] = ditheredError(cells[i], hi, 2, 1);
            }
    return out;
}

// The cells' summed cost; once the sum reaches `enough` (every term adds
// something), what it has come to, which is no less.
double cellsCost(const std::vector<SampledCell>& cells, const std::vector<std::array<float, 128>>& hires,
                 const int r[3], double enough = std::numeric_limits<double>::infinity()) {
    double sum = 0;
    for (std::size_t i = 0; i < cells.size() && sum < enough; ++i) {
        float best = std::numeric_limits<float>::max();
        for (int v = 0; v < 8; ++v) {
            const int mc[4] = {r[0], r[1], r[2], v};
            best = std::min({best, ditheredError(cells[i], mc, 4, 2), hires[i][r[0] * 8 + v]});
        }
        sum += best;
    }
    return sum;
}

}  // namespace

Registers RegistersByMixes(const std::vector<const std::uint8_t*>& frames, const std::array<Vec3, 16>& palette,
                           const Registers& start) {
    const auto d = mixDistances(frames, palette);
    int r[3] = {start.d021, start.d022, start.d023};
    double best = costOf(d, r);
    for (int round = 0; round < 4; ++round) {
        bool changed = false;
        for (int slot = 0; slot < 3; ++slot)
            for (int c = 0; c < 16; ++c) {
                int t[3] = {r[0], r[1], r[2]};
                t[slot] = c;
                if (const double e = costOf(d, t); e < best) best = e, r[slot] = c, changed = true;
            }
        if (!changed) break;
    }
    return {std::uint8_t(r[0]), std::uint8_t(r[1]), std::uint8_t(r[2])};
}

}  // namespace vz::look::colour

namespace vz::look::colour {

Registers RegistersByCells(const std::vector<const std::uint8_t*>& frames, const std::array<Vec3, 16>& palette,
                           const Registers& start) {
    const auto cells = sampledCells(frames, palette, kSampledCells);
    const auto hires = hiresErrors(cells);
    int r[3] = {start.d021, start.d022, start.d023};
    double best = cellsCost(cells, hires, r);
    std::array<double, 16> costs;
    for (int round = 0; round < 4; ++round) {
        bool changed = false;
        for (int slot = 0; slot < 3; ++slot) {
            ParallelFor(16, 1, TeamSize(16, 1), [&](int b, int e) {
                for (int c = b; c < e; ++c) {
                    int t[3] = {r[0], r[1], r[2]};
                    t[slot] = c;
                    // A set no nearer than the slot's start cannot be taken.
                    costs[c] = c == r[slot] ? best : cellsCost(cells, hires, t, best);
                }
            });
            for (int c = 0; c < 16; ++c)
                if (costs[c] < best) best = costs[c], r[slot] = c, changed = true;
        }
        if (!changed) break;
    }
    return {std::uint8_t(r[0]), std::uint8_t(r[1]), std::uint8_t(r[2])};
}

}  // namespace vz::look::colour
