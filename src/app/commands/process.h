#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Process": initial codebook, clustering iterations, final encode and conversion.
// Runs only when a picture or video has been loaded (returns success doing nothing otherwise).
// An oversized workload is refused (Status::refused) before anything changes.
Status Process(Application& app);

// The refusal "Process" would give with the current settings (pair reduction
// over more training frames than it takes), or success; changes nothing.
Status ProcessRefusal(const Application& app);

}  // namespace vz
