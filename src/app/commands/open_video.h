#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Open AVI": the first FrameCount positions of the first video stream into
// consecutive frames from the SourceFrame (never past frame 256); a position
// that cannot be decoded uses no frame. Then the load refresh, and
// SourceLoaded = 1. A file that cannot be opened, has no video stream or gives
// no frame fails with "could not read FILE: reason" and changes nothing.
Status OpenVideo(Application& app, const std::filesystem::path& file);

}  // namespace vz
