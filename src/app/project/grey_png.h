#pragma once
// The project's pictures: 8-bit grey PNG of an exact size, in memory.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "workspace/status.h"

namespace vz::project {

using Bytes = std::vector<std::uint8_t>;

Bytes EncodeGreyPng(std::span<const std::uint8_t> samples, int width, int height);

// Decodes `png` into `samples` (width x height): refused, naming the reason,
// unless it is an 8-bit grey PNG of exactly that size. `samples` is written
// only on success.
Status DecodeGreyPng(std::span<const std::uint8_t> png, int width, int height, std::span<std::uint8_t> samples);

}  // namespace vz::project
