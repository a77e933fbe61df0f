/*
 * Turns greys into light by table lookup, and light back into grey by a power.
 */
#include "look/dither/light.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vz::dither {

double LightOf(int grey) {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int g = 0; g < 256; ++g) t[g] = std::pow(g / 255.0, 2.2);
        return t;
    }();
    return table[std::clamp(grey, 0, 255)];
}

// A negative base with this fractional exponent would give NaN.
double GreyOfLight(double light) { return 255.0 * std::pow(std::max(light, 0.0), 1 / 2.2); }

}  // namespace vz::dither
