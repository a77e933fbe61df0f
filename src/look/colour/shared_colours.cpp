/*
 * Picks the three shared multicolour registers by coordinate descent over a spread of sampled
 * cells, with two ways of costing a set. RegistersByMixes first tabulates, per cell block, the
 * distance to every two-colour mix, so a trial set costs only table lookups. RegistersByCells
 * packs the cells' pixels into lanes, tabulates their hires errors once, and has the active kernel
 * dither the cells anew for each multicolour trial. Both measure in each cell's own error map and
 * change a register only for a strictly lower cost.
 */
#include "look/colour/shared_colours.h"

#include <algorithm>
#include <limits>

#include "look/colour/colour_training.h"
#include "look/colour_kernels/colour_kernels.h"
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
    // A colour mixed with itself gives a segment of length zero; k = 0 then makes this the plain
    // distance to that colour and avoids dividing by zero.
    const float k = len > 0 ? std::clamp(dot(at, ab) / len, 0.0f, 1.0f) : 0.0f;
    const Vec3 d = at - k * ab;
    return dot(d, d);
}

// Each sampled block's distance to every mix of two colours, [block][a * 16 + b].
std::vector<std::array<float, kPairs>> mixDistances(const std::vector<const std::uint8_t*>& frames,
                                                    const std::array<Vec3, 16>& palette) {
    // A frame has 40 x 25 = 1000 cells. With no frames `used` is 0, so the loop and its division
    // by `used` never run.
    const int total = int(frames.size()) * 1000, used = std::min(total, kSampledCells);
    std::vector<std::array<float, kPairs>> out(std::size_t(used) * kBlocks);
    for (int i = 0; i < used; ++i) {
        // The product is taken in 64 bits because i * total can outgrow an int on long clips. For
        // two frames the step is 2000 / 250 = 8 cells, so i = 125 gives n = 1000, the first cell
        // of the second frame.
        const int n = int((long long)i * total / used);
        const std::uint8_t* f = frames[n / 1000];
        const int cell = n % 1000, x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
        Vec3 block[kBlocks], mean;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int p = 3 * ((y0 + y) * kFrameWidth + x0 + x);
                const Vec3 light{LinearOfByte(f[p]), LinearOfByte(f[p + 1]), LinearOfByte(f[p + 2])};
                // Pixel (5, 2) falls in block (2 / 4) * 2 + 5 / 4 = 1, the top right one.
                block[(y / kSide) * kPerRow + x / kSide] += light;
                mean += light;
            }
        // The map depends on the cell's mean light, so the palette has to be mapped again for
        // every cell before distances are taken.
        const Mat3 map = ErrorMapAt((1.0f / 64) * mean);
        std::array<Vec3, 16> p;
        for (int c = 0; c < 16; ++c) p[c] = mapped(map, palette[c]);
        for (int b = 0; b < kBlocks; ++b) {
            const Vec3 t = mapped(map, (1.0f / (kSide * kSide)) * block[b]);
            auto& d = out[std::size_t(i) * kBlocks + b];
            // Both orders of a pair are filled, so costOf can look up a mix without sorting its
            // two colours.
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
            // The six mixes of the registers, single colours included, do not depend on the colour
            // RAM, so they are settled once per block before v is tried.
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
                // A block may use any mix the cell allows, but v is one choice for the whole cell,
                // so the blocks are summed for each v before the least is taken.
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

// The sampled cells laid out for the kernels: kColourLanes a block.
struct SampledBlocks {
    int count = 0;
    std::vector<float> rows;
    // Rounds up: 250 cells in lanes of 16 make 16 blocks, the last with only 10 lanes in use.
    int blocks() const { return (count + simd::kColourLanes - 1) / simd::kColourLanes; }
    const float* block(int k) const { return rows.data() + std::size_t(k) * simd::kSampledRows * simd::kColourLanes; }
};

SampledBlocks blocksOf(const std::vector<SampledCell>& cells) {
    constexpr int L = simd::kColourLanes;
    SampledBlocks b;
    b.count = int(cells.size());
    // Lanes past `count` stay zero. The kernels still compute them, so whoever reads the errors
    // must skip those lanes.
    b.rows.assign(std::size_t(b.blocks()) * simd::kSampledRows * L, 0.0f);
    for (int i = 0; i < b.count; ++i) {
        // Cell 37 goes to block 2, lane 5. Its successive rows then lie L floats apart, which is
        // the stride `put` writes with.
        float* lane = b.rows.data() + std::size_t(i / L) * simd::kSampledRows * L + i % L;
        const auto put = [&](int row, const Vec3& v) {
            lane[row * L] = v.x, lane[(row + 1) * L] = v.y, lane[(row + 2) * L] = v.z;
        };
        for (int k = 0; k < 64; ++k) put(simd::kSampledPixelRow + 3 * k, cells[i].px[k]);
        for (int c = 0; c < 16; ++c) put(simd::kSampledPaletteRow + 3 * c, cells[i].p[c]);
    }
    return b;
}

// Each cell's best as a hires cell, by $D021 and its own colour: [cell][d021 * 8 + v].
std::vector<std::array<float, 128>> hiresErrors(const SampledBlocks& cells) {
    const simd::ColourKernels& kernels = simd::ActiveColourKernels();
    std::vector<std::array<float, 128>> out(cells.count);
    for (int k = 0; k < cells.blocks(); ++k)
        for (int b = 0; b < 16; ++b)
            for (int v = 0; v < 8; ++v) {
                // The order matters: on equal distances the kernel keeps the first colour, here
                // $D021.
                const int hi[2] = {b, v};
                float e[simd::kColourLanes];
                kernels.ditheredErrors(cells.block(k), hi, 2, 1, e);
                for (int lane = 0; lane < simd::kColourLanes; ++lane)
                    if (const int i = k * simd::kColourLanes + lane; i < cells.count) out[i][b * 8 + v] = e[lane];
            }
    return out;
}

// The cells' summed cost; once the sum reaches `enough` (every term adds
// something), what it has come to, which is no less.
double cellsCost(const SampledBlocks& cells, const std::vector<std::array<float, 128>>& hires, const int r[3],
                 double enough = std::numeric_limits<double>::infinity()) {
    const simd::ColourKernels& kernels = simd::ActiveColourKernels();
    double sum = 0;
    // The terms are sums of squares, so the total cannot fall again. A sum cut short at `enough`
    // is therefore already too large to pass the caller's strict comparison.
    for (int k = 0; k < cells.blocks() && sum < enough; ++k) {
        float best[simd::kColourLanes];
        std::fill(std::begin(best), std::end(best), std::numeric_limits<float>::max());
        for (int v = 0; v < 8; ++v) {
            // Unit 2 dithers in double-width pixels, four to a row, as multicolour characters show
            // them. The eight values of v cover all that a multicolour cell can add to the
            // registers.
            const int mc[4] = {r[0], r[1], r[2], v};
            float e[simd::kColourLanes];
            kernels.ditheredErrors(cells.block(k), mc, 4, 2, e);
            for (int lane = 0; lane < simd::kColourLanes; ++lane)
                if (const int i = k * simd::kColourLanes + lane; i < cells.count)
                    best[lane] = std::min({best[lane], e[lane], hires[i][r[0] * 8 + v]});
        }
        // The lanes are added one by one in cell order, so the double sum rounds the same way
        // whichever kernel width filled them.
        for (int lane = 0; lane < simd::kColourLanes && sum < enough; ++lane)
            if (k * simd::kColourLanes + lane < cells.count) sum += best[lane];
    }
    return sum;
}

}  // namespace

// The table is built once and does not depend on the registers, which makes the up to 4 x 3 x 16 =
// 192 trials of the descent cheap.
Registers RegistersByMixes(const std::vector<const std::uint8_t*>& frames, const std::array<Vec3, 16>& palette,
                           const Registers& start) {
    const auto d = mixDistances(frames, palette);
    int r[3] = {start.d021, start.d022, start.d023};
    double best = costOf(d, r);
    DescendRegisters(r, best, [&](const int (&t)[3]) { return costOf(d, t); });
    return {std::uint8_t(r[0]), std::uint8_t(r[1]), std::uint8_t(r[2])};
}

}  // namespace vz::look::colour

namespace vz::look::colour {

// This is the descent of DescendRegisters with a slot's sixteen trials run in parallel. It ends
// each slot on the same colour, the first with the least cost.
Registers RegistersByCells(const std::vector<const std::uint8_t*>& frames, const std::array<Vec3, 16>& palette,
                           const Registers& start) {
    const SampledBlocks cells = blocksOf(sampledCells(frames, palette, kSampledCells));
    const auto hires = hiresErrors(cells);
    int r[3] = {start.d021, start.d022, start.d023};
    // No limit is passed here: the descent needs the full cost of the starting set to compare
    // against.
    double best = cellsCost(cells, hires, r);
    std::array<double, 16> costs;
    for (int round = 0; round < 4; ++round) {
        bool changed = false;
        for (int slot = 0; slot < 3; ++slot) {
            // During the trials `r`, `best` and the tables are only read, and each c writes its
            // own entry of `costs`, so no lock is needed and the outcome does not depend on how
            // the colours are shared out.
            ParallelFor(16, 1, TeamSize(16, 1), [&](int b, int e) {
                for (int c = b; c < e; ++c) {
                    int t[3] = {r[0], r[1], r[2]};
                    t[slot] = c;
                    // A set no nearer than the slot's start cannot be taken.
                    costs[c] = c == r[slot] ? best : cellsCost(cells, hires, t, best);
                }
            });
            // The choice is made afterwards, in colour order. The strict comparison gives a tie to
            // the lower colour number and never counts the present colour, whose cost equals
            // `best`, as a change.
            for (int c = 0; c < 16; ++c)
                if (costs[c] < best) best = costs[c], r[slot] = c, changed = true;
        }
        // After a round without changes the next one would repeat the same trials with the same
        // results.
        if (!changed) break;
    }
    return {std::uint8_t(r[0]), std::uint8_t(r[1]), std::uint8_t(r[2])};
}

}  // namespace vz::look::colour
