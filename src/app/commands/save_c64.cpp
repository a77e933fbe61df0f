#include "app/commands/save_c64.h"

#include <optional>
#include <span>
#include <vector>

#include "app/c64_screen.h"
#include "look/colour/colour_screen.h"
#include "look/shared_greys.h"
#include "workspace/atomic_file.h"

namespace vz {

namespace {

// A raw binary, or the same bytes after a two-byte load address (low byte first).
Status writeBinary(Application& app, const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                   std::optional<std::uint16_t> address) {
    if (!address) return WriteFileAtomically(file, bytes, app.files);
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(*address & 0xFF), static_cast<std::uint8_t>(*address >> 8)};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return WriteFileAtomically(file, out, app.files);
}

Status saveVQFrame(Application& app, const std::filesystem::path& file, std::optional<std::uint16_t> address) {
    if (file.empty()) return Status::success();
    const C64Screen& shown = SavedC64Screen(app.ws);
    if (!shown.alternate) return writeBinary(app, file, shown.codes, address);
    // Interlaced: the first screen, then the second.
    std::vector<std::uint8_t> both(shown.codes.begin(), shown.codes.end());
    both.insert(both.end(), shown.alternate->codes.begin(), shown.alternate->codes.end());
    return writeBinary(app, file, both, address);
}

Status saveCodebook(Application& app, const std::filesystem::path& file, std::optional<std::uint16_t> address) {
    if (file.empty()) return Status::success();
    TakeInSavedSettings(app.ws);
    const C64Screen& shown = C64ScreenOf(app.ws);
    std::vector<std::uint8_t> sets(shown.charset.begin(), shown.charset.end());
    // Interlaced: the first set, then the second.
    if (shown.alternate) sets.insert(sets.end(), shown.alternate->charset.begin(), shown.alternate->charset.end());
    Status written = writeBinary(app, file, sets, address);
    // The registers a program must set to show the set: the shared colours of
    // a colour look, or the greys chosen for the picture.
    const LookSettings& look = app.ws.c64.inputs.latest.look;  // the look the screen is computed under
    if (written && shown.inColour())
        app.display.statusMessage("the character set shows in " +
                                  look::colour::SharedColoursText(shown.registers, look.colour) +
                                  ", each cell's own colour in its colour RAM (\"Save C64 Colours\")");
    else if (written && app.ws.settings.HiresMode == 0 && shown.greys != kClassicGreys)
        app.display.statusMessage("the character set's bit pairs 00, 01, 10, 11 show " +
                                  look::RegistersText(shown.greys));
    return written;
}

}  // namespace

Status SaveC64VQFrame(Application& app, const std::filesystem::path& file) { return saveVQFrame(app, file, {}); }

Status SaveC64Codebook(Application& app, const std::filesystem::path& file) { return saveCodebook(app, file, {}); }

Status SaveC64VQFrameWithLoadAddress(Application& app, const std::filesystem::path& file, std::uint16_t address) {
    return saveVQFrame(app, file, address);
}

Status SaveC64CodebookWithLoadAddress(Application& app, const std::filesystem::path& file, std::uint16_t address) {
    return saveCodebook(app, file, address);
}

}  // namespace vz
