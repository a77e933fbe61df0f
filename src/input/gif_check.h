#pragma once
// Checks the picture data of a GIF's first frame with giflib before Qt's
// reader decodes it: Qt draws whatever a damaged LZW stream gives and fills
// the rest of the screen, so a cut-short or garbled frame would load as a
// half-decoded picture.
#include <cstdint>
#include <span>

#include "workspace/status.h"

namespace vz {

// Fails when the first frame lies wholly off its screen, is larger than the
// reader takes, or its LZW data is damaged or ends before the frame's last pixel.
Status CheckGifFirstFrame(std::span<const std::uint8_t> bytes);

}  // namespace vz
