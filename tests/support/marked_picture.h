#pragma once
// A large picture that shows whether a fit saw all of it: the left half
// black, the right half white, with two black squares on the white, one at
// the middle of the right part and one near the bottom-right corner. A fit
// that saw only the top-left part misses a square, or finds black where the
// white half should be. No test framework: the checks return what is wrong.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "workspace/look_settings.h"
#include "workspace/picture.h"

namespace vz::test {

struct MarkedPicture {
    int width = 0, height = 0;

    int side() const { return std::min(width, height) / 8; }  // of a square
    bool inSquare(int x, int y, double cx, double cy) const {
        return std::abs(x - cx * width) <= side() / 2 && std::abs(y - cy * height) <= side() / 2;
    }
    // The grey of pixel (x, y) as the picture is shown.
    int grey(int x, int y) const {
        if (x < width / 2) return 0;
        return inSquare(x, y, 0.8, 0.5) || inSquare(x, y, 0.9, 0.9) ? 0 : 255;
    }
    // The picture as shown; with `turned`, as stored for EXIF orientation 6
    // (height x width, shown turned a quarter clockwise).
    Picture picture(bool turned = false) const {
        Picture p(turned ? height : width, turned ? width : height);
        for (int v = 0; v < p.height(); ++v)
            for (int u = 0; u < p.width(); ++u) p.setPixel(u, v, greyColour(turned ? grey(width - 1 - v, u) : grey(u, v)));
        return p;
    }

    // Where point (x, y) of the picture lands in the 320x200 frame of `fit`:
    // both fits scale about the centre, contain to fit, cover to fill.
    double scale(FitKind fit) const {
        const double sx = double(kFrameWidth) / width, sy = double(kFrameHeight) / height;
        return fit == FitKind::Cover ? std::max(sx, sy) : std::min(sx, sy);
    }
    double frameX(FitKind fit, double x) const { return (x - width / 2.0) * scale(fit) + kFrameWidth / 2.0; }
    double frameY(FitKind fit, double y) const { return (y - height / 2.0) * scale(fit) + kFrameHeight / 2.0; }

    // What is wrong with `frame` (320x200, grey(x, y) its grey) as the
    // picture fitted whole; empty when nothing is.
    template <typename Grey>
    std::string faultsOf(FitKind fit, Grey greyAt) const {
        std::string faults;
        for (const auto& [cx, cy] : {std::pair{0.8, 0.5}, std::pair{0.9, 0.9}}) {
            const int fx = int(frameX(fit, cx * width)), fy = int(frameY(fit, cy * height));
            if (fx < 2 || fy < 2 || fx >= kFrameWidth - 2 || fy >= kFrameHeight - 2) continue;  // cropped by cover
            if (greyAt(fx, fy) > 60)
                faults += "no square at " + std::to_string(fx) + "," + std::to_string(fy) +
                          " (grey " + std::to_string(greyAt(fx, fy)) + "); ";
        }
        // The mean of a part of each half, clear of its edges and squares.
        const auto meanOver = [&](double x0, double x1, double y0, double y1) {
            long sum = 0, n = 0;
            for (int y = 0; y < kFrameHeight; ++y)
                for (int x = 0; x < kFrameWidth; ++x) {
                    const double px = (x + 0.5 - kFrameWidth / 2.0) / scale(fit) + width / 2.0;
                    const double py = (y + 0.5 - kFrameHeight / 2.0) / scale(fit) + height / 2.0;
                    if (px < x0 * width || px > x1 * width || py < y0 * height || py > y1 * height) continue;
                    sum += greyAt(x, y);
                    ++n;
                }
            return n ? double(sum) / n : -1.0;
        };
        const double right = meanOver(0.55, 0.7, 0.1, 0.8), left = meanOver(0.1, 0.4, 0.1, 0.9);
        if (right < 235) faults += "right half's mean " + std::to_string(right) + " is not white; ";
        if (left < 0 || left > 20) faults += "left half's mean " + std::to_string(left) + " is not black; ";
        return faults;
    }
};

}  // namespace vz::test
