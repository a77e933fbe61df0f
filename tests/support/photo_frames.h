#pragma once
// Photo-like pictures made by the tests and benchmarks themselves. Each kind
// keeps its exact pixels: tests and recorded figures depend on them, so a
// new need gets a new function here rather than a change to an old one.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "training/random_source.h"
#include "workspace/picture.h"
#include "workspace/workspace.h"

namespace vz::test {

// A 320x200 grey picture of soft gradients, a disc, a rectangle of coarse
// stripes and grain; frame `seed` differs from its neighbours like
// consecutive video frames (the disc and the gradient move 1.5 pixels).
inline void GrainyDiscsFrame(Sample* frame, int seed) {
    RandomSource noise(0x5EED0000u + std::uint64_t(seed));
    const double shift = seed * 1.5;
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            double v = 90 + 60 * std::sin((x + shift) * 0.021) * std::cos(y * 0.033) + 0.25 * y;
            const double dx = x - 200 - shift, dy = y - 90;
            if (dx * dx + dy * dy < 45 * 45) v = 200 - 0.3 * std::sqrt(dx * dx + dy * dy);
            if (x > 30 && x < 110 && y > 120 && y < 180) v = 40 + (x / 8) % 3 * 20;
            v += noise.uniform(12) - 6;
            frame[y * kFrameWidth + x] = static_cast<Sample>(std::clamp(int(v), 0, 255));
        }
}

// Training frames 0..frames-1 of the workspace, seeds firstSeed onwards.
inline void FillGrainyDiscsFrames(Workspace& ws, int frames, int firstSeed = 0) {
    for (int k = 0; k < frames; ++k) GrainyDiscsFrame(ws.trainingFrame(k), firstSeed + k);
}

// A 320x200 grey frame: a lit background gradient, a few soft-edged shapes,
// a striped texture on some of them and sensor-like noise. `dx`, `dy` move
// the scene (as in successive video frames); `seed` picks the noise. Only
// std::mt19937 and modulo arithmetic: every platform makes the same frame.
inline std::vector<Sample> SoftShapesFrame(std::uint32_t seed, double dx = 0, double dy = 0) {
    std::mt19937 rng(seed);
    std::vector<Sample> frame(kFrameSamples);
    struct Shape {
        double cx, cy, rx, ry, level, texture;
    };
    const Shape shapes[] = {{80, 70, 45, 38, 215, 0},  {230, 120, 70, 50, 40, 18}, {160, 170, 90, 22, 150, 0},
                            {270, 40, 30, 30, 250, 9}, {40, 160, 35, 45, 90, 25}};
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            const double sx = x - dx, sy = y - dy;
            double v = 60 + 0.35 * sx + 0.25 * sy + 25 * std::sin(sx / 41.0) * std::cos(sy / 29.0);
            for (const Shape& s : shapes) {
                const double r = std::hypot((sx - s.cx) / s.rx, (sy - s.cy) / s.ry);
                const double inside = std::clamp((1.0 - r) * 6.0, 0.0, 1.0);  // soft edge
                const double tex = s.texture * std::sin(sx * 0.9 + sy * 0.4) * std::sin(sy * 0.7);
                v = v * (1 - inside) + (s.level + tex) * inside;
            }
            v += -9 + int(rng() % 19u);  // -9..9
            frame[std::size_t(y) * kFrameWidth + x] = static_cast<Sample>(std::clamp(int(std::lround(v)), 0, 255));
        }
    return frame;
}

namespace landscape_detail {

inline std::uint32_t hash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    return h ^ (h >> 13);
}

// Grey of the landscape at world position (x, y).
inline int landscape(int x, int y) {
    const double horizon = 95 + 22 * std::sin(x / 41.0) + 9 * std::sin(x / 13.7 + 1.0);
    if (y < horizon) {
        int v = 60 + y / 2 + static_cast<int>(hash(x / 3, y / 5) % 24);  // hazy sky, brighter at the horizon
        const double cloud = std::sin(x / 23.0) * std::sin(y / 9.0 + x / 57.0);
        if (y < 60 && cloud > 0.45) v = 200 + static_cast<int>(hash(x / 2, y / 2) % 40);
        return v;
    }
    // Trees every so often, then ground with a coarse texture and furrows.
    const int treeAt = x % 97;
    if (treeAt < 9 && y < horizon + 40) return 25 + static_cast<int>(hash(x / 3, y / 3) % 30);
    int v = 90 + static_cast<int>((y - horizon) * 0.6);
    v += static_cast<int>(hash(x / 3, y / 3) % 64) - 32;
    if ((y / 6) % 3 == 0) v -= 30;
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace landscape_detail

// A camera pan over a generated landscape (sky with clouds, hills, trees and
// textured ground): most characters change a little from picture to picture,
// the way real footage does. Frames firstFrame .. firstFrame + frames - 1,
// the camera moving pixelsPerFrame to the right each frame; `rows` of the 25
// character rows (from the top) pan, the rest is a still foreground.
inline void FillPanningFrames(Workspace& ws, int firstFrame, int frames, int pixelsPerFrame, int rows = 25) {
    for (int f = 0; f < frames; ++f) {
        Sample* frame = ws.frame(firstFrame + f);
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x) {
                const bool pans = y < rows * 8;
                const int v =
                    pans ? landscape_detail::landscape(x + f * pixelsPerFrame, y) : (x / 8 + y / 8) % 2 ? 40 : 180;
                frame[y * kFrameWidth + x] = static_cast<Sample>(v);
            }
    }
}

// A smooth colour picture of any size with some noise, fixed by the seed.
inline Picture ColourPhotoLike(int width, int height, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double fx = x / 37.0, fy = y / 23.0;
            auto clampc = [](double v) { return std::clamp(static_cast<int>(v), 0, 255); };
            const int r = clampc(128 + 100 * std::sin(fx + seed) + noise(rng));
            const int g = clampc(128 + 90 * std::cos(fy * 1.3 + fx * 0.4) + noise(rng));
            const int b = clampc(((x ^ y) & 32 ? 200 : 40) + noise(rng));
            p.setPixel(x, y, rgbColour(r, g, b));
        }
    return p;
}

}  // namespace vz::test
