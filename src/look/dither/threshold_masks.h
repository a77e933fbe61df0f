#pragma once
// Threshold masks of the ordered dithers: each holds every rank 0..size*size-1
// once, and is tiled over the picture.
#include <vector>

namespace vz::dither {

struct ThresholdMask {
    int size = 0;               // square, size x size
    std::vector<int> rank;      // row-major, a permutation of 0..size*size-1
    int at(int x, int y) const { return rank[(y % size) * size + (x % size)]; }
};

// The 8x8 Bayer matrix (recursive interleave of the 2x2 pattern).
const ThresholdMask& BayerMask8x8();
// A 3x3 order: tiled, each of its thresholds sits once in every 3x3 window,
// so the box blur of any pattern it makes from a flat source is flat.
const ThresholdMask& FlatMask3x3();
// A 64x64 blue-noise mask made by void-and-cluster on a torus, built once.
const ThresholdMask& BlueNoiseMask();
// Void-and-cluster of any size (the mask above is size 64); deterministic.
ThresholdMask MakeBlueNoiseMask(int size);

}  // namespace vz::dither
