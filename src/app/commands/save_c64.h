#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Save C64 VQ Frame": encodes the SourceFrame with 8x8 characters whatever the
// block mode (refilling ScreenCodes and DestImage, redrawing nothing), then
// writes the 1000 screen codes.
// "Save C64 Codebook": packs the current C64Codebook8x8 (no conversion first)
// and writes the 2048-byte character set.
// Both write under exactly the given name and report a failed write; what was
// recomputed before the write stays. An empty name is a cancelled dialog:
// nothing is done.
Status SaveC64VQFrame(Application& app, const std::filesystem::path& file);
Status SaveC64Codebook(Application& app, const std::filesystem::path& file);

}  // namespace vz
