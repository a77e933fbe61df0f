#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Process": initial codebook, clustering iterations, final encode and conversion.
// Runs only when a picture or video has been loaded (returns success doing nothing otherwise).
Status Process(Application& app);

}  // namespace vz
