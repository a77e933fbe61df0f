/*
 * Builds the complete cartridge image in memory through C64PlayerFile and writes the file only
 * after that build has succeeded. The refusal check runs the same full build and drops the bytes,
 * so it costs about as much as a save.
 */
#include "app/commands/save_cartridge.h"

#include <vector>

#include "app/commands/save_prg.h"
#include "workspace/atomic_file.h"

namespace vz {

Status SaveC64Cartridge(Application& app, const std::filesystem::path& file, int framesPerSecond) {
    if (file.empty()) return Status::success();
    std::vector<std::uint8_t> bytes;
    if (Status refused = C64PlayerFile(app, framesPerSecond, PlayerTarget::Cartridge, bytes); !refused) return refused;
    return WriteFileAtomically(file, bytes, app.files);
}

Status CartridgeRefusal(Application& app, int framesPerSecond) {
    std::vector<std::uint8_t> bytes;
    return C64PlayerFile(app, framesPerSecond, PlayerTarget::Cartridge, bytes);
}

}  // namespace vz
