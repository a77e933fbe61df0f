#pragma once
// The look's dithers. Each reduces a grid of grey values (one per C64 pixel:
// a double-width pixel in multicolour) to the levels of a palette.
#include <vector>

#include "look/dither/grey_palette.h"
#include "look/dither/light.h"
#include "look/dither/threshold_masks.h"
#include "workspace/look_settings.h"

namespace vz::dither {

struct Grid {
    int width = 0, height = 0;
    std::vector<int> value;  // row-major
    int& at(int x, int y) { return value[y * width + x]; }
    int at(int x, int y) const { return value[y * width + x]; }
};

// Ordered dither without brightness bias: a value between two neighbouring
// levels a < b becomes b where its fraction (v - a) / (b - a) exceeds the
// mask's centred threshold (rank + 1/2) / size^2, else a. The mask is tiled
// from (originX, originY). Averaging light, the fraction is that of the light
// (LightOf(v) - LightOf(a)) / (LightOf(b) - LightOf(a)).
Grid OrderedDither(const Grid& in, const GreyPalette& palette, const ThresholdMask& mask, int originX = 0,
                   int originY = 0, Averages averages = Averages::GreyValues);

enum class Diffusion { FloydSteinberg, Atkinson };
// Error diffusion, serpentine (rows alternate direction, the first left to
// right). Averaging light, the error spread is light and each pixel takes the
// level nearest in light.
Grid DiffuseError(const Grid& in, const GreyPalette& palette, Diffusion kernel,
                  Averages averages = Averages::GreyValues);

// One of the look's dithers (not Classic).
Grid Dither(const Grid& in, const GreyPalette& palette, DitherKind kind, Averages averages = Averages::GreyValues);

}  // namespace vz::dither
