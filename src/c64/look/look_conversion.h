#pragma once
// The C64 conversions of a look other than the classic one. The classic
// conversions hand over to these when the look asks for more.
//
// In the 8x8 block mode the C64 view is always the screen the C64 shows:
// ScreenCodes through the converted codebook, in each cell's colours.
#include <array>
#include <cstdint>
#include <vector>

#include "c64/dither/light.h"
#include "workspace/workspace.h"

namespace vz::look {

using ScreenBytes = std::array<std::uint8_t, 1000>;

// Reduces a w x h picture with the look's dither (the classic one with `matrix`).
// In multicolour the look's dithers write `greys` (those of bit pairs 00..11);
// they spread grey values, or light.
void ReducePicture(const Sample* src, Sample* dst, int w, int h, const Settings& s, const int* matrix, int rows,
                   const std::array<int, 4>& greys = {149, 68, 108, 0},
                   dither::Averages averages = dither::Averages::GreyValues);

// The first reduction of a frame that characters are trained on: the look's
// dither spreading light, and where cells choose black or white, each cell in
// the one whose blurred light comes nearer the source's (never white where the
// blurred source stays below kLeastGreyForWhite).
// `matrix` (4 rows) serves the classic dither.
std::vector<Sample> ReduceForTraining(const Sample* frame, const Settings& s, const std::array<int, 4>& greys,
                                      const int* matrix);

void ConvertDestImage(Workspace& ws);
void ConvertCodebook8x8(Workspace& ws);
void ConvertCodebook16x16(Workspace& ws);

// After an 8x8 encode that is not shown (the saves): ScreenCodes and
// CellColourBytes as the look's C64 view has them.
void RestoreScreen(Workspace& ws);

// Whether cells choose their colours in the current mode.
bool ChoosesCellColours(const Settings& s);

// What a player shows of the training frames in this look.
struct Animation {
    std::array<std::uint8_t, 2048> charset{};  // multicolour bit pairs or hires bits
    bool ownCharset = false;                   // false: the caller packs C64Codebook8x8
    std::vector<ScreenBytes> screens, colours;  // colours empty: today's colour RAM
    std::array<int, 4> greys{149, 68, 108, 0};  // multicolour greys of bit pairs 00..11
};
// Whether the player can show greys chosen for the clip, or shows the classic four.
enum class GreysOfPlayer { Classic, Chosen };
// `screens` are the grey-trained codes of the training frames (used when the
// characters are trained in greys).
Animation AnimationOf(const Workspace& ws, std::vector<ScreenBytes> screens,
                      GreysOfPlayer greysOfPlayer = GreysOfPlayer::Classic);

}  // namespace vz::look
