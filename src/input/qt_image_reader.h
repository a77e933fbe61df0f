#pragma once
// BMP, PNG and GIF through Qt's image reader (QtGui only: no application
// object or window is needed for these formats).
#include <cstdint>
#include <span>

#include "input/picture_format.h"
#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

// Decodes `bytes` as `format` and keeps the top-left maxWidth x maxHeight.
// Transparent pixels are composited onto black: c' = (c * alpha + 127) / 255.
Status DecodeWithQt(std::span<const std::uint8_t> bytes, PictureFormat format, int maxWidth, int maxHeight,
                    Picture& out);

}  // namespace vz
