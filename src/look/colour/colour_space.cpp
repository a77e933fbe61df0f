#include "look/colour/colour_space.h"

#include <algorithm>
#include <cmath>

namespace vz::look::colour {

namespace {

constexpr double kM[9] = {0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522,
                          0.0721750, 0.0193339, 0.1191920, 0.9503041};
constexpr double kWhite[3] = {kM[0] + kM[1] + kM[2], kM[3] + kM[4] + kM[5], kM[6] + kM[7] + kM[8]};

double labCurve(double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

std::array<double, 3> lab(const double rgb[3]) {
    double f[3];
    for (int i = 0; i < 3; ++i)
        f[i] = labCurve(std::max(0.0, kM[3 * i] * rgb[0] + kM[3 * i + 1] * rgb[1] + kM[3 * i + 2] * rgb[2]) / kWhite[i]);
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

}  // namespace

float LinearOfByte(int v) {
    const double c = v / 255.0;
    return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

Vec3 LabOfLinear(const Vec3& c) {
    const double rgb[3] = {c.x, c.y, c.z};
    const auto l = lab(rgb);
    return {float(l[0]), float(l[1]), float(l[2])};
}

Mat3 ErrorMapAt(const Vec3& c) {
    // Lab's derivative by differences, a step above black so the dark end stays finite.
    constexpr double h = 1e-3;
    double at[3] = {std::max<double>(c.x, h), std::max<double>(c.y, h), std::max<double>(c.z, h)};
    const auto l0 = lab(at);
    double d[3][3];  // d[lab row][rgb column]
    for (int j = 0; j < 3; ++j) {
        double p[3] = {at[0], at[1], at[2]};
        p[j] += h;
        const auto l1 = lab(p);
        for (int i = 0; i < 3; ++i) d[i][j] = (l1[i] - l0[i]) / h;
    }
    // CIEDE2000's weights at this colour: lightness by S_L, chroma by S_C, hue by S_H.
    const double L = l0[0], C = std::hypot(l0[1], l0[2]);
    const double l50 = (L - 50) * (L - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50), sc = 1 + 0.045 * C;
    const double hue = std::atan2(l0[2], l0[1]);
    const double t = 1 - 0.17 * std::cos(hue - 0.5236) + 0.24 * std::cos(2 * hue) + 0.32 * std::cos(3 * hue + 0.1047) -
                     0.20 * std::cos(4 * hue - 1.0996);
    const double sh = 1 + 0.015 * C * t;
    const double u0 = C > 1e-6 ? l0[1] / C : 1, u1 = C > 1e-6 ? l0[2] / C : 0;  // chroma direction
    // Lightness weighs more than CIEDE2000 gives it, the more the greyer the
    // colour: a dither's wrong light shows more than its hue (a dark sky drawn
    // too dark or too light), and the greys are C64 colours too.
    const double wl = 1.3 + 0.25 * std::exp(-C / 40);
    Mat3 m{};
    for (int j = 0; j < 3; ++j) {
        m[j] = float(wl * d[0][j] / sl);
        m[3 + j] = float((u0 * d[1][j] + u1 * d[2][j]) / sc);
        m[6 + j] = float((-u1 * d[1][j] + u0 * d[2][j]) / sh);
    }
    return m;
}

}  // namespace vz::look::colour
