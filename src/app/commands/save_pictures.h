#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// The four BMP saves of the views' pictures, each without the selection outline.
Status SaveConvertedBitmap(Application& app, const std::filesystem::path& file);
Status SaveCodebook8x8(Application& app, const std::filesystem::path& file);
Status SaveCodebook16x16(Application& app, const std::filesystem::path& file);
Status SaveC64BitmapPreview(Application& app, const std::filesystem::path& file);

}  // namespace vz
