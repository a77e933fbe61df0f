#include "app/commands/save_c64.h"

#include <vector>

#include "app/c64_screen.h"
#include "look/shared_greys.h"
#include "workspace/atomic_file.h"

namespace vz {

Status SaveC64VQFrame(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    return WriteFileAtomically(file, SavedC64Screen(app.ws).codes, app.files);
}

Status SaveC64Codebook(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    TakeInSavedSettings(app.ws);
    const C64Screen& shown = C64ScreenOf(app.ws);
    Status written = WriteFileAtomically(file, shown.charset, app.files);
    // Greys chosen for the picture: the registers a program must set to show the set.
    if (written && app.ws.settings.HiresMode == 0 && shown.greys != kClassicGreys)
        app.display.statusMessage("the character set's bit pairs 00, 01, 10, 11 show " +
                                  look::RegistersText(shown.greys));
    return written;
}

namespace {

Status writeWithLoadAddress(const std::filesystem::path& file, std::uint16_t address,
                            std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return WriteFileAtomically(file, out);
}

}  // namespace

Status SaveC64VQFrameWithLoadAddress(Application& app, const std::filesystem::path& file, std::uint16_t address) {
    if (file.empty()) return Status::success();
    return writeWithLoadAddress(file, address, SavedC64Screen(app.ws).codes);
}

Status SaveC64CodebookWithLoadAddress(Application& app, const std::filesystem::path& file, std::uint16_t address) {
    if (file.empty()) return Status::success();
    TakeInSavedSettings(app.ws);
    return writeWithLoadAddress(file, address, C64ScreenOf(app.ws).charset);
}

}  // namespace vz
