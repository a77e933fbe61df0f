#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Open Bitmap": the picture goes, grey, into the SourceFrame; then the load refresh.
Status OpenBitmap(Application& app, const std::filesystem::path& file);

}  // namespace vz
