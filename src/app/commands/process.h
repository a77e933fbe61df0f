#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Process": initial codebook, clustering iterations, final encode and conversion.
// Runs only when a picture or video has been loaded (returns success doing nothing otherwise).
// An oversized workload is refused (Status::refused) before anything changes.
Status Process(Application& app);

// Whether the C64 screen of these settings, and all that is made from it (the
// C64 view, its files, the viewer and the player), comes from the source frames
// alone: "Process" then changes only the grey codebook, DestImage and
// ScreenCodes, and a run that saves none of them may leave it out.
bool C64ScreenIgnoresGreyTraining(const Settings& s);

// The refusal "Process" would give with the current settings (pair reduction
// over more training frames than it takes), or success; changes nothing.
Status ProcessRefusal(const Application& app);

}  // namespace vz
