#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// After a picture or 8x8 codebook load: 8x8 encode, codebook and reconstruction
// shown and converted, then a refresh in the current block mode with the 8x8 cell outline.
void LoadRefresh(Application& app);

}  // namespace vz
