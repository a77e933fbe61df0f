#pragma once
// Reads a PNG's image data once with libpng before Qt's reader decodes it.
// Qt leaves libpng's errors to libpng, which prints them on standard error
// and tells Qt only that reading failed; this pass gets libpng's own reason
// into the message instead, and Qt is only given files that read cleanly.
#include <cstdint>
#include <span>

#include "workspace/status.h"

namespace vz {

// Fails with libpng's reason when any chunk, the image data or the chunks
// after it cannot be read.
Status CheckPngData(std::span<const std::uint8_t> bytes);

}  // namespace vz
