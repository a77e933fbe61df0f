#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Open Codebook 8x8" / "Open Codebook 16x16": a picture laid out like the codebook view.
Status OpenCodebook8x8(Application& app, const std::filesystem::path& file);
Status OpenCodebook16x16(Application& app, const std::filesystem::path& file);

}  // namespace vz
