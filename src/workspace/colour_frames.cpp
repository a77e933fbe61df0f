#include "workspace/colour_frames.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace vz {

std::uint64_t ColourFrames::stampOf(const std::uint8_t* grey) {
    // Every frame of a clip is stamped when read and again when drawn: a
    // hash that runs at memory speed, not one byte per multiplication.
    return XXH3_64bits(grey, kFrameSamples) | 1;
}

}  // namespace vz
