#pragma once
// The banner shown across the top of the window: a 1030x54 JPEG built into
// the program (rendered at build time), decoded at start-up.
#include <cstdint>
#include <span>

#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz::shell {

inline constexpr int kBannerWidth = 1030;
inline constexpr int kBannerHeight = 54;

std::span<const std::uint8_t> BannerJpeg();  // the stored JPEG file
Status LoadBanner(Picture& out);             // decodes it into `out`

}  // namespace vz::shell
