#include "look/dither/dither.h"

#include <array>

namespace vz::dither {

namespace {

// Whether a value with fraction of the way from a to b takes b at `rank`.
bool takesUpper(int v, int a, int b, int rank, int n, Averages averages) {
    if (averages == Averages::Light) {
        const double f = (LightOf(v) - LightOf(a)) / (LightOf(b) - LightOf(a));
        return 2 * n * f > 2 * rank + 1;
    }
    // (v - a) / (b - a) > (rank + 1/2) / n, in whole numbers.
    return 2 * n * (v - a) > (2 * rank + 1) * (b - a);
}

// For each grey 0..255: the two levels it lies between (at or beyond the
// palette's ends, that end twice) and how many of the mask's ranks (the
// lowest ones) take the upper. The test falls as the rank rises, so the
// count stands for it at every rank: the same choices as testing each
// pixel, one lookup each.
struct Step {
    int lower = 0, upper = 0, ranksUp = 0;
};
constexpr int kGreys = 256;

std::array<Step, kGreys> stepsOf(const GreyPalette& palette, int n, Averages averages) {
    std::array<Step, kGreys> steps{};
    const int low = palette.levels[0], high = palette.levels[palette.count - 1];
    int i = 0;
    for (int v = 0; v < kGreys; ++v) {
        if (v <= low || v >= high) {
            steps[v].lower = steps[v].upper = v <= low ? low : high;
            continue;
        }
        while (palette.levels[i + 1] <= v) ++i;
        const int a = palette.levels[i], b = palette.levels[i + 1];
        int up = 0, down = n;  // takesUpper holds below `up` and fails from `down`
        while (up < down) {
            const int mid = (up + down) / 2;
            if (takesUpper(v, a, b, mid, n, averages)) up = mid + 1;
            else down = mid;
        }
        steps[v] = {a, b, up};
    }
    return steps;
}

}  // namespace

Grid OrderedDither(const Grid& in, const GreyPalette& palette, const ThresholdMask& mask, int originX,
                   int originY, Averages averages) {
    Grid out{in.width, in.height, std::vector<int>(in.value.size())};
    const int n = mask.size * mask.size;
    const int low = palette.levels[0], high = palette.levels[palette.count - 1];
    const std::array<Step, kGreys> steps = stepsOf(palette, n, averages);
    for (int y = 0; y < in.height; ++y) {
        const int* ranks = &mask.rank[((y + originY) % mask.size) * mask.size];
        // The mask's column, wrapped as x walks (no division per pixel).
        int column = originX % mask.size;
        for (int x = 0; x < in.width; ++x, column = column + 1 == mask.size ? 0 : column + 1) {
            const int v = in.at(x, y);
            if (v < 0 || v >= kGreys) {
                out.at(x, y) = v <= low ? low : high;  // beyond any palette's ends
                continue;
            }
            const Step& step = steps[v];
            out.at(x, y) = ranks[column] < step.ranksUp ? step.upper : step.lower;
        }
    }
    return out;
}

Grid Dither(const Grid& in, const GreyPalette& palette, DitherKind kind, Averages averages) {
    switch (kind) {
        case DitherKind::BlueNoise: return OrderedDither(in, palette, BlueNoiseMask(), 0, 0, averages);
        case DitherKind::FloydSteinberg: return DiffuseError(in, palette, Diffusion::FloydSteinberg, averages);
        case DitherKind::Atkinson: return DiffuseError(in, palette, Diffusion::Atkinson, averages);
        default: return OrderedDither(in, palette, BayerMask8x8(), 0, 0, averages);
    }
}

}  // namespace vz::dither
