#pragma once
// Checks a BMP file's header and pixel data before the platform reader sees it
// (that reader fills a cut-off file with whatever memory held), and cuts a
// large uncompressed BMP down to the top-left region that is wanted, so a
// huge picture is never decoded as a whole.
#include <cstdint>
#include <span>
#include <vector>

#include "workspace/status.h"

namespace vz {

// Most pixels the platform reader is asked to decode at once (its own
// allocation limit is 128 MB at 4 bytes per pixel).
inline constexpr std::int64_t kMaxDecodedPixels = 32 * 1024 * 1024;

struct PreparedBmp {
    // Empty when the file can be decoded as it is; otherwise a smaller BMP
    // holding exactly the top-left maxWidth x maxHeight of the file.
    std::vector<std::uint8_t> cropped;
};

Status PrepareBmp(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, PreparedBmp& out);

}  // namespace vz
