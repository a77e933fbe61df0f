#include "app/commands/save_colours.h"

#include "app/c64_screen.h"
#include "workspace/atomic_file.h"

namespace vz {

Status SaveC64Colours(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    return WriteFileAtomically(file, SavedC64Screen(app.ws).colourRam);
}

}  // namespace vz
