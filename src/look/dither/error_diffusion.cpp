/*
 * Walks the grid in serpentine rows, replaces each pixel with its nearest palette level and pushes
 * the difference onto neighbours still to come. DiffuseError picks the kernel, then hands over to
 * diffuseLight, which accumulates light in doubles, or runs the same walk itself in whole numbers.
 * The input stays untouched: pending error gathers in acc, so a pixel's final value is known only
 * when the walk reaches it.
 */
#include <algorithm>
#include <cmath>

#include "look/dither/dither.h"

namespace vz::dither {

namespace {

struct Tap {
    int dx, dy, weight;
};
// Taps may only reach pixels not yet visited: ahead in the same row, or in a row below. Error sent
// behind the walk would be lost, as those pixels are already written.
struct Kernel {
    std::vector<Tap> taps;  // for a row walked left to right
    int divisor;
};

const Kernel& kernelOf(Diffusion d) {
    static const Kernel floyd{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}, 16};
    // Atkinson passes on 6/8 of the error: flat areas keep their contrast.
    static const Kernel atkinson{{{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}}, 8};
    return d == Diffusion::FloydSteinberg ? floyd : atkinson;
}

}  // namespace

namespace {

Grid diffuseLight(const Grid& in, const GreyPalette& palette, const Kernel& k) {
    std::vector<double> acc(in.value.size());
    for (std::size_t i = 0; i < acc.size(); ++i) acc[i] = LightOf(in.value[i]);
    Grid out{in.width, in.height, std::vector<int>(in.value.size())};
    for (int y = 0; y < in.height; ++y) {
        const bool rightToLeft = (y % 2) == 1;
        for (int i = 0; i < in.width; ++i) {
            const int x = rightToLeft ? in.width - 1 - i : i;
            const double v = acc[y * in.width + x];
            int q = palette.levels[0];
            // Levels run lowest first and the comparison is strict, so a tie keeps the lower
            // level.
            for (int l = 1; l < palette.count; ++l)
                if (std::abs(LightOf(palette.levels[l]) - v) < std::abs(LightOf(q) - v)) q = palette.levels[l];
            out.at(x, y) = q;
            const double error = v - LightOf(q);
            for (const Tap& t : k.taps) {
                const int tx = x + (rightToLeft ? -t.dx : t.dx), ty = y + t.dy;
                // Error that would cross an edge is dropped, not shared among the other taps. No
                // test for ty < 0 is needed, as dy is never negative.
                if (tx < 0 || tx >= in.width || ty >= in.height) continue;
                acc[ty * in.width + tx] += error * t.weight / k.divisor;
            }
        }
    }
    return out;
}

}  // namespace

Grid DiffuseError(const Grid& in, const GreyPalette& palette, Diffusion d, Averages averages) {
    const Kernel& k = kernelOf(d);
    if (averages == Averages::Light) return diffuseLight(in, palette, k);
    // Work in 1/divisor units so the spread error stays exact.
    std::vector<int> acc(in.value.size());
    for (std::size_t i = 0; i < acc.size(); ++i) acc[i] = in.value[i] * k.divisor;
    Grid out{in.width, in.height, std::vector<int>(in.value.size())};
    for (int y = 0; y < in.height; ++y) {
        const bool rightToLeft = (y % 2) == 1;
        for (int i = 0; i < in.width; ++i) {
            const int x = rightToLeft ? in.width - 1 - i : i;
            const int scaled = acc[y * in.width + x];
            // Nearest level of the value, rounded to whole grey steps.
            const int v = scaled >= 0 ? (scaled + k.divisor / 2) / k.divisor : -((-scaled + k.divisor / 2) / k.divisor);
            const int q = palette.nearest(v);
            out.at(x, y) = q;
            // Grey 100 on kFourGreys with Floyd-Steinberg: scaled is 1600, q is 108, error is 1600
            // - 1728 = -128, and the next pixel gets -128 * 7 / 16 = -56, or -3.5 greys.
            const int error = scaled - q * k.divisor;  // in 1/divisor units
            for (const Tap& t : k.taps) {
                const int tx = x + (rightToLeft ? -t.dx : t.dx), ty = y + t.dy;
                if (tx < 0 || tx >= in.width || ty >= in.height) continue;
                acc[ty * in.width + tx] += error * t.weight / k.divisor;
            }
        }
    }
    return out;
}

}  // namespace vz::dither
