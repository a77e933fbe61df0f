/*
 * Brings the C64 data in the Workspace up to date and writes it to a file: screen codes after an
 * 8x8 encode, the character set after PackCharset. The load-address variants build a prefixed copy
 * in memory first, so the Workspace arrays themselves never contain the address.
 */
#include "app/commands/save_c64.h"

#include <vector>

#include "c64/charset.h"
#include "c64/look/look_conversion.h"
#include "c64/look/shared_greys.h"
#include "encoding/encode_frame.h"
#include "workspace/atomic_file.h"

namespace vz {

Status SaveC64VQFrame(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    // ScreenCodes may still describe an earlier SourceFrame or codebook, so they are refilled
    // before the write.
    EncodeFrame(app.ws, BlockKind::Char8x8);
    // Must follow the encode, which has just refilled ScreenCodes.
    look::RestoreScreen(app.ws);  // characters trained in C64 greys have their own screen
    return WriteFileAtomically(file, app.ws.ScreenCodes, app.files);
}

Status SaveC64Codebook(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    PackCharset(app.ws);
    // The result is kept so that the notice below appears only after a successful write, while a
    // failure still reaches the caller.
    Status written = WriteFileAtomically(file, app.ws.CharsetBytes, app.files);
    // Greys chosen for the picture: the registers a program must set to show the set.
    if (written && app.ws.settings.HiresMode == 0 && app.ws.MulticolourGreys != look::kClassicGreys)
        app.display.statusMessage("the character set's bit pairs 00, 01, 10, 11 show " +
                           look::RegistersText(app.ws.MulticolourGreys));
    return written;
}

namespace {

Status writeWithLoadAddress(const std::filesystem::path& file, std::uint16_t address,
                            std::span<const std::uint8_t> bytes) {
    // Address 0x2000, for example, gives the bytes 0x00 and 0x20, and the 2048-byte character set
    // then makes a file of 2050 bytes.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return WriteFileAtomically(file, out);
}

}  // namespace

Status SaveC64VQFrameWithLoadAddress(Application& app, const std::filesystem::path& file, std::uint16_t address) {
    if (file.empty()) return Status::success();
    EncodeFrame(app.ws, BlockKind::Char8x8);
    return writeWithLoadAddress(file, address, app.ws.ScreenCodes);
}

Status SaveC64CodebookWithLoadAddress(Application& app, const std::filesystem::path& file, std::uint16_t address) {
    if (file.empty()) return Status::success();
    PackCharset(app.ws);
    return writeWithLoadAddress(file, address, app.ws.CharsetBytes);
}

}  // namespace vz
