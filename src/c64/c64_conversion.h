#pragma once
// Reduction of grey samples to the C64's grey levels with ordered dither.
#include "workspace/workspace.h"

namespace vz {

inline constexpr int kC64Levels[4] = {0, 68, 108, 149};

int Quantise4(int v);  // nearest of 0, 68, 108, 149; lower level on ties
int Quantise2(int v);  // 0 or 255

struct DitherSettings {
    int HiresMode = 0, TwoColours = 0, AdditiveDither = 0, DitherStrength = 2;
    static DitherSettings from(const Settings& s) {
        return {s.HiresMode, s.TwoColours, s.AdditiveDither, s.DitherStrength};
    }
};

// Converts a w x h buffer with a threshold matrix of `rows` rows by 4 columns.
void ConvertToC64(const Sample* src, Sample* dst, int w, int h, const int* matrix, int rows,
                  const DitherSettings& settings);

// The Workspace's threshold matrices: 4x4 for pictures and codebooks, 3x4
// for the C64 view in the 24x21 block mode.
struct DitherMatrices {
    const int* m4x4;
    const int* m3x4;
    static DitherMatrices of(const Workspace& ws) { return {&ws.Dither4x4[0][0], &ws.Dither3x4[0][0]}; }
};

}  // namespace vz
