#pragma once
// The C64 screen of a colour look: characters trained on the source frame's
// colour, drawn in the palette's RGB.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "look/colour/colour_training.h"
#include "workspace/c64_screen.h"
#include "workspace/workspace.h"

namespace vz::look::colour {

// Frame f's colour (320x200 RGB); a frame kept in grey alone in its grey.
std::vector<std::uint8_t> FrameColourOf(const Workspace& ws, int f);

// Fills the colour look's parts of `out` (everything but the 16x16 codebook):
// the codes, colour RAM, character set and registers, the views in colour and
// their greys. `greyScreen`: the grey best look's screen of the picture, as a
// colour screen, asked for when the picture is nearly grey.
void ComputeColourScreen(const C64ScreenInputs& in, const Settings& s, C64Screen& out,
                         const std::function<ColourClip()>& greyScreen = {});

// The colour-RAM value the codebook views draw a character with: the one most
// of the cells showing it have (multicolour white where none shows it).
std::vector<std::uint8_t> CodebookColours(const ScreenBytes& codes, const ScreenBytes& colourRam, ColourLook mode);

// The shared registers of a colour screen, named: "$D021 = 6 (blue), $D022 = ..."
// ($D021 alone in hires character mode).
std::string SharedColoursText(const std::array<std::uint8_t, 3>& registers, ColourLook mode);

}  // namespace vz::look::colour
