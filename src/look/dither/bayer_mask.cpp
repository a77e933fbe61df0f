#include "look/dither/threshold_masks.h"

namespace vz::dither {

const ThresholdMask& BayerMask8x8() {
    static const ThresholdMask mask = [] {
        ThresholdMask m{8, std::vector<int>(64)};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Interleave the bits of x ^ y and y, finest level most significant.
                int v = 0;
                for (int bit = 0; bit < 3; ++bit) {
                    const int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
                    v |= ((xb ^ yb) << (2 * (2 - bit) + 1)) | (yb << (2 * (2 - bit)));
                }
                m.rank[y * 8 + x] = v;
            }
        return m;
    }();
    return mask;
}

const ThresholdMask& FlatMask3x3() {
    // Consecutive ranks apart, so that few pixels cluster at any level.
    static const ThresholdMask mask{3, {0, 7, 3, 6, 5, 2, 4, 1, 8}};
    return mask;
}

}  // namespace vz::dither
