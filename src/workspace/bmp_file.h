#pragma once
// Uncompressed 24-bit BMP files of a picture's own size.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

std::vector<std::uint8_t> EncodeBmp(const Picture& picture);
Status WriteBmp(const Picture& picture, const std::filesystem::path& file);  // atomic

}  // namespace vz
