#pragma once
#include <cstdint>
#include <span>

#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

// Decodes a JPEG to RGB, keeping only the top-left maxWidth x maxHeight (it
// stops reading after the rows it needs).
Status DecodeJpeg(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, Picture& out);

}  // namespace vz
