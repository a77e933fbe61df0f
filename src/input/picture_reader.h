#pragma once
// Reads picture files (JPEG through libjpeg; BMP, PNG, GIF through Qt's image
// reader), recognised by their content. Only the top-left maxWidth x maxHeight
// is decoded into `out`, so a huge picture never needs huge memory.
#include <cstdint>
#include <filesystem>
#include <span>

#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

Status ReadPicture(const std::filesystem::path& file, int maxWidth, int maxHeight, Picture& out);
Status DecodePicture(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, Picture& out);

}  // namespace vz
