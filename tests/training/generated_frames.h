#pragma once
// Small-alphabet frames made by the training tests: they force many equal
// distances. The photo-like frames are tests/support's photo_frames.h.

#include "training/random_source.h"
#include "workspace/workspace.h"

namespace vz::testing {

// Samples drawn from `levels` values spaced `spacing` apart, in runs of `run` pixels.
inline void makeCoarseFrame(Sample* frame, RandomSource& random, int levels, int spacing, int run = 1) {
    for (int n = 0; n < kFrameSamples; n += run) {
        const Sample v = static_cast<Sample>(random.uniform(levels - 1) * spacing);
        for (int j = n; j < n + run && j < kFrameSamples; ++j) frame[j] = v;
    }
}

}  // namespace vz::testing
