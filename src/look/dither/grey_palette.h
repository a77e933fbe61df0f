#pragma once
// The grey levels a dither may write, lowest first.
#include <array>
#include <cstdlib>

namespace vz::dither {

struct GreyPalette {
    std::array<int, 5> levels{};
    int count = 0;

    // Nearest level; the lower one on a tie.
    int nearest(int v) const {
        int best = levels[0];
        for (int i = 1; i < count; ++i)
            if (std::abs(v - levels[i]) < std::abs(v - best)) best = levels[i];
        return best;
    }
};

inline constexpr GreyPalette kFourGreys{{0, 68, 108, 149, 0}, 4};
inline constexpr GreyPalette kBlackWhite{{0, 255, 0, 0, 0}, 2};

}  // namespace vz::dither
