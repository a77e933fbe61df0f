/*
 * Computes a fixed picture pixel by pixel, with no random part, so repeated calls agree. Each
 * pixel is painted from back to front: sky, sun, hills, house, door, with later shapes overwriting
 * the colour.
 */
#include "cli/demo_picture.h"

#include <algorithm>
#include <cmath>

namespace vz::cli {

Picture makeDemoPicture() {
    Picture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Sky gradient, a sun, rolling hills and a little texture.
            double r = 90 + y * 0.6, g = 140 + y * 0.4, b = 230 - y * 0.3;
            const double sx = x - 240.0, sy = y - 55.0;
            if (sx * sx + sy * sy < 28 * 28) r = 255, g = 230, b = 120;
            // The two waves keep this line between rows 103 and 157; y grows downwards, so larger
            // values are hill.
            const double hill = 130 + 18 * std::sin(x / 37.0) + 9 * std::sin(x / 11.0 + 1.3);
            if (y > hill) {
                const double shade = (y - hill) * 0.8;
                r = 60 + shade * 0.3;
                g = 130 - shade * 0.4 + 20 * std::sin(x * 0.7 + y * 0.3);
                b = 50;
            }
            const double house = (x > 60 && x < 130 && y > 95 && y < 150) ? 1 : 0;
            // Integer division gives 6-pixel checks whose green alternates between 60 and 90.
            if (house) r = 170, g = 60 + ((x / 6 + y / 6) % 2) * 30, b = 50;
            if (x > 85 && x < 105 && y > 120 && y < 150) r = g = b = 40;
            auto c = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
            p.setPixel(x, y, rgbColour(c(r), c(g), c(b)));
        }
    return p;
}

}  // namespace vz::cli
