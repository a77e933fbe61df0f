#pragma once
// The project's pictures: 8-bit grey or RGB PNG of an exact size, in memory.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "workspace/status.h"

namespace vz::project {

using Bytes = std::vector<std::uint8_t>;

// `channels` 1: grey samples; 3: RGB triples, row-major.
Bytes EncodePng(std::span<const std::uint8_t> samples, int width, int height, int channels = 1);

// Decodes `png` into `samples` (width x height x channels): refused, naming
// the reason, unless it is an 8-bit PNG of exactly that size and kind.
// `samples` is written only on success.
Status DecodePng(std::span<const std::uint8_t> png, int width, int height, std::span<std::uint8_t> samples,
                 int channels = 1);

}  // namespace vz::project
