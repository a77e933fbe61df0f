#pragma once
// Frames made by the tests and benchmarks themselves: photo-like pictures
// (smooth shading, edges, a little noise) and small-alphabet pictures that
// force many equal distances.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "training/random_source.h"
#include "workspace/workspace.h"

namespace vz::testing {

// A 320x200 picture of soft gradients, a few discs and rectangles and grain;
// frame `seed` differs from its neighbours like consecutive video frames.
inline void makePhotoLikeFrame(Sample* frame, int seed) {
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

// Samples drawn from `levels` values spaced `spacing` apart, in runs of `run` pixels.
inline void makeCoarseFrame(Sample* frame, RandomSource& random, int levels, int spacing, int run = 1) {
    for (int n = 0; n < kFrameSamples; n += run) {
        const Sample v = static_cast<Sample>(random.uniform(levels - 1) * spacing);
        for (int j = n; j < n + run && j < kFrameSamples; ++j) frame[j] = v;
    }
}

// Fills training frames 0..frames-1 of the workspace with photo-like pictures.
inline void fillPhotoLikeFrames(Workspace& ws, int frames, int firstSeed = 0) {
    for (int k = 0; k < frames; ++k) makePhotoLikeFrame(ws.trainingFrame(k), firstSeed + k);
}

}  // namespace vz::testing
