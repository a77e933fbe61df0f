#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Save Project": everything needed to go on where the work stands (the
// frames that hold anything, the reconstruction, the three codebooks, the
// screen codes, the block buffers, the settings with the look, the selection,
// what the C64 screen is computed from, the seed, the last loads and
// exports) as a project file (app/project/project_format.h), written under
// exactly the given name; then the work counts as saved. An empty name is a
// cancelled dialog: nothing is done.
Status SaveProject(Application& app, const std::filesystem::path& file);

}  // namespace vz
