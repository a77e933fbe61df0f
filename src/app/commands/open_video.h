#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Open AVI": the first FrameCount frames of the first video stream into
// consecutive frames from the SourceFrame; then the load refresh.
Status OpenVideo(Application& app, const std::filesystem::path& file);

}  // namespace vz
