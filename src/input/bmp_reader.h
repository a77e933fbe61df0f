#pragma once
// BMP files. The header and the pixel data are checked before the platform
// reader sees them (that reader fills a cut-off file with whatever memory
// held); a large uncompressed BMP is cut down to the wanted top-left region
// first, so a huge picture is never decoded as a whole. Palette BMPs, and
// 24-bit and plain 32-bit ones with the larger (v4, v5) headers, then go
// through Qt's reader. Bit-field formats (16-bit, 32-bit with masks) are
// unpacked here, so that every channel is widened to the full 0..255 range (a
// white 5-5-5 pixel stays 255, not 248); so are 24-bit and plain 32-bit BMPs
// with the 12- and 40-byte headers, which Qt would read the same way, so that
// the most common BMP loads without opening the Qt module.
#include <cstdint>
#include <span>

#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

// Most pixels the platform reader is asked to decode at once (its own
// allocation limit is 128 MB at 4 bytes per pixel).
inline constexpr std::int64_t kMaxDecodedPixels = 32 * 1024 * 1024;

Status DecodeBmp(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, Picture& out);

}  // namespace vz
