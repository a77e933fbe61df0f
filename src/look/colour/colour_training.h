#pragma once
// Characters trained in the C64's sixteen colours. A cell shows its character
// as multicolour (colour RAM 8..15: bit pairs 00, 01, 10 in $D021-$D023, 11 in
// colour RAM & 7) or as hires (colour RAM 0..7: bit 0 in $D021, 1 in the
// colour RAM's colour); in hires character mode every cell is hires, its
// foreground any of the sixteen. Cells and characters are compared by what the
// eye sees: the screen and the source blurred 3x3 in linear light, the error
// measured near each cell's colour as CIEDE2000 weighs it.
#include <array>
#include <cstdint>
#include <vector>

#include "workspace/c64_screen.h"
#include "workspace/look_settings.h"

namespace vz::look::colour {

using Glyph = std::array<std::uint8_t, 8>;  // the character's eight bytes

struct Registers {
    std::uint8_t d021 = 0, d022 = 0, d023 = 0;
    bool operator==(const Registers&) const = default;
};

// One character set and one set of shared colours for the frames, and each
// frame's screen and colour RAM.
struct ColourClip {
    Registers registers;
    std::vector<Glyph> glyphs;
    std::vector<ScreenBytes> codes, colourRam;
};

// `frames`: 320x200 RGB, row-major. `mode`: Multicolour (mixed cells) or Hires.
// Deterministic. `start` (a single picture only): a screen to begin from in
// place of training the characters; its registers are kept, and it stands
// as it is unless matching and polishing in colour come nearer.
ColourClip ConvertInColour(const std::vector<const std::uint8_t*>& frames, ColourLook mode, PaletteKind palette,
                           int characterCount, const ColourClip* start = nullptr);

// Whether a 320x200 RGB picture is nearly grey: its mean CIELAB chroma is below 2.
bool NearlyGrey(const std::uint8_t* rgb);

// The colour number of pixel (x, y) of a cell showing `glyph` with colour-RAM
// value `ram`, in the character mode of `mode`.
int PixelColour(const Glyph& glyph, int x, int y, std::uint8_t ram, const Registers& r, ColourLook mode);

}  // namespace vz::look::colour
