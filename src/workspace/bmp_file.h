#pragma once
// Uncompressed 24-bit BMP files of a picture's own size.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "workspace/file_system.h"
#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

std::vector<std::uint8_t> EncodeBmp(const Picture& picture);
// Written through WriteFileAtomically (see there for links, devices and "-").
Status WriteBmp(const Picture& picture, const std::filesystem::path& file, FileSystem& files = SystemFiles());

}  // namespace vz
