/*
 * Draws a repeatable test clip of a camera panning over a landscape. Each pixel is computed from
 * its world position alone, so successive frames show the same scenery shifted sideways, while the
 * rows below the panning part hold a still checkerboard.
 */
#include "panning_scene.h"

#include <cmath>

namespace vz::prgtest {

namespace {

// Repeatable noise: equal coordinates give equal values, with unsigned wrap-around intended.
// Callers divide the coordinates first, so x / 3 and y / 5 give grains of 3 by 5 pixels.
std::uint32_t hash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    return h ^ (h >> 13);
}

// Grey of the landscape at world position (x, y).
int landscape(int x, int y) {
    const double horizon = 95 + 22 * std::sin(x / 41.0) + 9 * std::sin(x / 13.7 + 1.0);
    if (y < horizon) {
        int v = 60 + y / 2 + static_cast<int>(hash(x / 3, y / 5) % 24);  // hazy sky, brighter at the horizon
        const double cloud = std::sin(x / 23.0) * std::sin(y / 9.0 + x / 57.0);
        if (y < 60 && cloud > 0.45) v = 200 + static_cast<int>(hash(x / 2, y / 2) % 40);
        return v;
    }
    // Trees every so often, then ground with a coarse texture and furrows.
    const int treeAt = x % 97;
    // Trunks are 9 pixels wide, one every 97. The sky has already returned, so they start at the
    // horizon and reach 40 lines down.
    if (treeAt < 9 && y < horizon + 40) return 25 + static_cast<int>(hash(x / 3, y / 3) % 30);
    int v = 90 + static_cast<int>((y - horizon) * 0.6);
    v += static_cast<int>(hash(x / 3, y / 3) % 64) - 32;
    // Darkens 6 lines out of every 18.
    if ((y / 6) % 3 == 0) v -= 30;
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace

void FillPanningFrames(Workspace& ws, int firstFrame, int frames, int pixelsPerFrame, int rows) {
    for (int f = 0; f < frames; ++f) {
        Sample* frame = ws.frame(firstFrame + f);
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x) {
                const bool pans = y < rows * 8;
                // With 2 pixels per frame, column 10 of frame 3 (f = 3) shows world column 16.
                const int v = pans ? landscape(x + f * pixelsPerFrame, y) : (x / 8 + y / 8) % 2 ? 40 : 180;
                frame[y * kFrameWidth + x] = static_cast<Sample>(v);
            }
    }
}

}  // namespace vz::prgtest
