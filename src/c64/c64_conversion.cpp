/*
 * Reduces grey samples to the few levels a C64 picture can show, adding or subtracting an ordered
 * threshold before rounding. ConvertToC64 picks multicolour, four-level hires or two-level hires
 * from the settings, and the Quantise functions do the rounding.
 */
#include "c64/c64_conversion.h"

#include <algorithm>
#include <cstdlib>


namespace vz {

int Quantise4(int v) {
    int best = 0;
    int bestDistance = std::abs(v - kC64Levels[0]);
    for (int i = 1; i < 4; ++i) {
        const int d = std::abs(v - kC64Levels[i]);
        // The strict comparison keeps the earlier level on a tie: 34 is 34 away from both 0 and 68
        // and gives 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return kC64Levels[best];
}

int Quantise2(int v) { return v <= 127 ? 0 : 255; }

void ConvertToC64(const Sample* src, Sample* dst, int w, int h, const int* matrix, int rows,
                  const DitherSettings& s) {
    auto applied = [&](int d, int y, int k) {
        // Strength is a shift: a matrix entry of 3 at strength 2 moves the sample by 12.
        const int o = s.DitherStrength == 0 ? 0 : matrix[(y % rows) * 4 + (k % 4)] << s.DitherStrength;
        if (s.AdditiveDither) return std::min(d + o, 255);
        return std::max(d - o, 0);
    };
    for (int y = 0; y < h; ++y) {
        const Sample* in = src + std::size_t(y) * w;
        Sample* out = dst + std::size_t(y) * w;
        if (s.HiresMode == 0) {
            // Multicolour: one level per double-width pixel, taken from its left pixel.
            for (int x = 0; x + 1 < w; x += 2) {
                // x / 2 counts double-width pixels, so neighbouring ones use neighbouring matrix
                // columns.
                const Sample q = static_cast<Sample>(Quantise4(applied(in[x], y, x / 2)));
                out[x] = q;
                out[x + 1] = q;
            }
        } else if (s.TwoColours == 0) {
            for (int x = 0; x < w; ++x) out[x] = static_cast<Sample>(Quantise4(applied(in[x], y, x)));
        } else {
            for (int x = 0; x < w; ++x) out[x] = static_cast<Sample>(Quantise2(applied(in[x], y, x)));
        }
    }
}

}  // namespace vz
