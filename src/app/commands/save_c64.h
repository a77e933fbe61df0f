#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Save C64 VQ Frame" (1000 screen codes of an 8x8 encode) and
// "Save C64 Codebook" (2048-byte multicolour character set).
Status SaveC64VQFrame(Application& app, const std::filesystem::path& file);
Status SaveC64Codebook(Application& app, const std::filesystem::path& file);

}  // namespace vz
