#include "look/colour/shared_colours.h"

#include <algorithm>
#include <limits>

#include "look/colour/colour_training.h"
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
