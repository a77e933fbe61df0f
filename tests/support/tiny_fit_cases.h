#pragma once
// Pictures of a few pixels on a side, or very thin ones, fitted into the
// 320x200 frame: contained, the picture takes the rectangle given (centred,
// black around it); covered, the whole frame. A picture of one grey stays
// that grey wherever it is drawn (within the rounding of a filter shrinking
// 4096 rows to 200). Shared by the picture and the video fit tables.
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "workspace/look_settings.h"

namespace vz::test {

struct TinyFitCase {
    int width, height;
    int containedWidth, containedHeight;
};

inline void PrintTo(const TinyFitCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

inline const TinyFitCase kTinyFitCases[] = {
    {1, 1, 200, 200},  {2, 2, 200, 200},  {3, 3, 200, 200},   {1, 2, 100, 200},
    {1, 2000, 1, 200}, {3, 400, 2, 200}, {2000, 1, 320, 1}, {16, 4096, 1, 200},
};

inline constexpr int kTinyFitGrey = 150;

// How many of the frame's 320x200 samples (`at(x, y)`) are not what the fit
// of a picture of kTinyFitGrey makes there.
inline int SamplesOffTheFit(const TinyFitCase& c, FitKind fit, const std::function<int(int x, int y)>& at) {
    const int w = fit == FitKind::Cover ? 320 : c.containedWidth, h = fit == FitKind::Cover ? 200 : c.containedHeight;
    const int x0 = (320 - w) / 2, y0 = (200 - h) / 2;
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
            const int v = at(x, y);
            if (inside ? std::abs(v - kTinyFitGrey) > 4 : v != 0) ++wrong;
        }
    return wrong;
}

// "1x2000Contain": a test name for a case and a fit.
inline std::string TinyFitName(const std::tuple<TinyFitCase, FitKind>& param) {
    const TinyFitCase& c = std::get<0>(param);
    return std::to_string(c.width) + "x" + std::to_string(c.height) +
           (std::get<1>(param) == FitKind::Cover ? "Cover" : "Contain");
}

}  // namespace vz::test
