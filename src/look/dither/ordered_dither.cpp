#include "look/dither/dither.h"

namespace vz::dither {

Grid OrderedDither(const Grid& in, const GreyPalette& palette, const ThresholdMask& mask, int originX,
                   int originY, Averages averages) {
    Grid out{in.width, in.height, std::vector<int>(in.value.size())};
    const int n = mask.size * mask.size;
    const int low = palette.levels[0], high = palette.levels[palette.count - 1];
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const int v = in.at(x, y);
            int q = v <= low ? low : high;
            if (v > low && v < high) {
                int i = 0;
                while (palette.levels[i + 1] <= v) ++i;
                const int a = palette.levels[i], b = palette.levels[i + 1];
                const int rank = mask.at(x + originX, y + originY);
                if (averages == Averages::Light) {
                    const double f = (LightOf(v) - LightOf(a)) / (LightOf(b) - LightOf(a));
                    q = 2 * n * f > 2 * rank + 1 ? b : a;
                } else {
                    // (v - a) / (b - a) > (rank + 1/2) / n, in whole numbers.
                    q = 2 * n * (v - a) > (2 * rank + 1) * (b - a) ? b : a;
                }
            }
            out.at(x, y) = q;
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
