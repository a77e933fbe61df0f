#pragma once
// The C64 screen of a look: the classic conversion, or what a look adds to it.
//
// In the 8x8 block mode the C64 view is always the screen the C64 shows:
// ScreenCodes through the converted codebook, in each cell's colours.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "c64/c64_conversion.h"
#include "look/dither/light.h"
#include "workspace/c64_screen.h"
#include "workspace/workspace.h"

namespace vz::look {

// Reduces a w x h picture with the look's dither (the classic one with `matrix`).
// In multicolour the look's dithers write `greys` (those of bit pairs 00..11);
// they spread grey values, or light.
void ReducePicture(const Sample* src, Sample* dst, int w, int h, const Settings& s, const int* matrix, int rows,
                   const std::array<int, 4>& greys = kClassicGreys,
                   dither::Averages averages = dither::Averages::GreyValues);

// The first reduction of a frame that characters are trained on: the look's
// dither spreading light, and where cells choose black or white, each cell in
// the one whose blurred light comes nearer the source's (never white where the
// blurred source stays below kLeastGreyForWhite).
// `matrix` (4 rows) serves the classic dither.
std::vector<Sample> ReduceForTraining(const Sample* frame, const Settings& s, const std::array<int, 4>& greys,
                                      const int* matrix);

// The C64 screen of the inputs: the classic conversion, or the look's.
C64Screen ComputeC64Screen(const C64ScreenInputs& inputs, const DitherMatrices& matrices);
// Whether two sets of inputs give the same screen: only what their look reads
// is compared.
bool SameScreenInputs(const C64ScreenInputs& a, const C64ScreenInputs& b);

// Whether the look shows two pictures in turn: multicolour characters trained in C64 greys.
bool Interlaces(const Settings& s);
// Whether cells choose their colours in the current mode.
bool ChoosesCellColours(const Settings& s);

// What a player shows of the training frames in this look.
struct Animation {
    std::array<std::uint8_t, 2048> charset{};  // multicolour bit pairs or hires bits
    bool ownCharset = false;                   // false: the caller packs the shown codebook
    std::vector<ScreenBytes> screens, colours;  // colours empty: today's colour RAM
    std::array<int, 4> greys = kClassicGreys;  // multicolour greys of bit pairs 00..11
    // Interlaced: the second set and each frame's second screen, shown on the
    // frames between the first's in the same colours; empty otherwise.
    std::array<std::uint8_t, 2048> alternateCharset{};
    std::vector<ScreenBytes> alternateScreens;
    // The colour looks: the clip's $D021-$D023 (colours then holds each
    // frame's colour RAM, 0-15); empty in the grey looks.
    std::optional<std::array<std::uint8_t, 3>> registers;
};
// Whether the player can show greys chosen for the clip, or shows the classic four.
enum class GreysOfPlayer { Classic, Chosen };
// In the colour looks one character set and one set of shared colours serve
// the clip, trained on the frames' colour.
// `screens` are the grey-trained codes of the training frames (used when the
// characters are trained in greys, see ReadsGreyCodes).
// `shown` is the C64 screen of the source frame.
Animation AnimationOf(const Workspace& ws, const C64Screen& shown, std::vector<ScreenBytes> screens,
                      GreysOfPlayer greysOfPlayer = GreysOfPlayer::Classic);
// Whether AnimationOf reads `screens` in these settings; if not, they may be left empty.
bool ReadsGreyCodes(const Settings& s);

}  // namespace vz::look
