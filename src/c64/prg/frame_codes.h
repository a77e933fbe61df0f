#pragma once
// Screen codes of the training frames, found by the same nearest-codeword
// search as the 8x8 encode, without touching DestImage, ScreenCodes or WorkBlock.
#include <array>
#include <cstdint>
#include <vector>

#include "workspace/workspace.h"

namespace vz::c64 {

using ScreenBytes = std::array<std::uint8_t, 1000>;

// One screen per training frame k = 0 .. frames - 1, against codewords
// 0..CodebookLimit of Codebook8x8.
std::vector<ScreenBytes> EncodeTrainingFrameCodes(const Workspace& ws, int frames);

}  // namespace vz::c64
