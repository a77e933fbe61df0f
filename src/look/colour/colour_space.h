#pragma once
// Light and the eye's error in colour: the sRGB curve, CIELAB (D65), and the
// error of a small change of light near a colour, weighted as CIEDE2000
// weighs lightness, chroma and hue there.
#include <array>

namespace vz::look::colour {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3& operator+=(const Vec3& o) { return x += o.x, y += o.y, z += o.z, *this; }
    Vec3& operator-=(const Vec3& o) { return x -= o.x, y -= o.y, z -= o.z, *this; }
    friend Vec3 operator+(Vec3 a, const Vec3& b) { return a += b; }
    friend Vec3 operator-(Vec3 a, const Vec3& b) { return a -= b; }
    friend Vec3 operator*(float k, const Vec3& a) { return {k * a.x, k * a.y, k * a.z}; }
    friend float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
};

// 3x3, row-major: the linear map from a change of linear RGB to the error space.
using Mat3 = std::array<float, 9>;
inline Vec3 mapped(const Mat3& m, const Vec3& v) {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// The exact IEC 61966-2-1 curve: 0..255 to linear 0..1.
float LinearOfByte(int v);
// Linear RGB (0..1) to CIELAB under D65.
Vec3 LabOfLinear(const Vec3& rgb);
// The error map near linear colour `rgb`: a small change d of linear RGB
// costs |ErrorMapAt(rgb) d|^2, about the square of its CIEDE2000 difference
// (its lightness weighed more, the more where the chroma is low).
Mat3 ErrorMapAt(const Vec3& rgb);

}  // namespace vz::look::colour
