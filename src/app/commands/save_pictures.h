#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// The four BMP saves of the views' pictures. Each repaints its picture from the
// buffer first (so the file holds no selection outline), writes it as a 24-bit
// BMP under exactly the given name, then draws the outline again - also when the
// write failed, whose reason the result carries. An empty name is a cancelled
// dialog: nothing is done.
Status SaveConvertedBitmap(Application& app, const std::filesystem::path& file);
Status SaveCodebook8x8(Application& app, const std::filesystem::path& file);
Status SaveCodebook16x16(Application& app, const std::filesystem::path& file);
Status SaveC64BitmapPreview(Application& app, const std::filesystem::path& file);

}  // namespace vz
