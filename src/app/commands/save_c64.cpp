#include "app/commands/save_c64.h"

#include <optional>
#include <span>
#include <vector>

#include "c64/charset.h"
#include "c64/look/look_conversion.h"
#include "c64/look/shared_greys.h"
#include "encoding/encode_frame.h"
#include "workspace/atomic_file.h"

namespace vz {

namespace {

// The screen the C64 view shows: characters trained in C64 greys have their own.
std::span<const std::uint8_t> screenToSave(Application& app) {
    EncodeFrame(app.ws, BlockKind::Char8x8);
    look::RestoreScreen(app.ws);
    return app.ws.ScreenCodes;
}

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
    return writeBinary(app, file, screenToSave(app), address);
}

Status saveCodebook(Application& app, const std::filesystem::path& file, std::optional<std::uint16_t> address) {
    if (file.empty()) return Status::success();
    PackCharset(app.ws);
    Status written = writeBinary(app, file, app.ws.CharsetBytes, address);
    // Greys chosen for the picture: the registers a program must set to show the set.
    if (written && app.ws.settings.HiresMode == 0 && app.ws.MulticolourGreys != look::kClassicGreys)
        app.display.statusMessage("the character set's bit pairs 00, 01, 10, 11 show " +
                                  look::RegistersText(app.ws.MulticolourGreys));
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
