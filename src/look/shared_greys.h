#pragma once
// The multicolour greys all cells share. Bit pairs 00, 01 and 10 show the
// background registers $D021, $D022 and $D023, which may hold any colour; bit
// pair 11 shows colour RAM, which in multicolour can only be black or white.
// The classic four are light grey, dark grey, grey and black; a picture may
// instead take four of the five greys (0, 68, 108, 149, 255), the one added
// standing in the register of the one left out.
#include <array>
#include <string>
#include <vector>

#include "look/dither/grey_palette.h"
#include "workspace/c64_screen.h"
#include "workspace/workspace.h"

namespace vz::look {

// The five choices, the classic one first, then leaving out black, dark grey,
// grey and light grey in turn.
const std::array<BitPairGreys, 5>& GreyChoices();

// Whether the current look chooses its greys per picture: multicolour, one
// colour-RAM value for all cells, and one of the look's own dithers.
bool ChoosesGreys(const Settings& s);

// The choice that serves the frames best: each frame dithered in every choice
// (the look's dither; error diffusion for characters trained in C64 greys) and
// compared, after the eye's 3x3 blur of light, with its source. The first on a tie.
BitPairGreys ChooseGreys(const std::vector<const Sample*>& frames, const Settings& s);

// What the eye sees of a 320x200 frame: the grey of each pixel's 3x3 light
// sum (pixels outside the picture count as black).
std::vector<double> SeenGreys(const Sample* frame);

// The levels a dither may write, lowest first.
dither::GreyPalette PaletteOf(const BitPairGreys& greys);

// "$D021 = 1 (white), $D022 = 11 (dark grey), $D023 = 12 (grey), colour RAM = 8 (black)".
std::string RegistersText(const BitPairGreys& greys);

// The C64 colour number of a grey: black 0, white 1, dark grey 11, grey 12, light grey 15.
int ColourOfGrey(int grey);

}  // namespace vz::look
