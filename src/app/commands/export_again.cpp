/*
 * Maps each kind of export to its save command and remembers the successful ones, so that the
 * newest can be repeated. RunExport does the save and the recording; ExportAgain looks up the
 * newest kind and its file and goes back through RunExport, so a repeat is recorded like a first
 * export.
 */
#include "app/commands/export_again.h"

#include <cstdint>

#include "app/commands/save_c64.h"
#include "app/commands/save_cartridge.h"
#include "app/commands/save_colours.h"
#include "app/commands/save_pictures.h"
#include "app/commands/save_prg.h"

namespace vz {

namespace {

Status run(Application& app, ExportKind kind, const std::filesystem::path& file) {
    const ExportTargets& e = app.exports;
    // Reads the optional address only when called, so each use has to test binLoadAddress first,
    // as the two cases below do.
    const auto at = [&] { return static_cast<std::uint16_t>(*e.binLoadAddress); };
    switch (kind) {
        case ExportKind::ConvertedBitmap: return SaveConvertedBitmap(app, file);
        case ExportKind::Codebook8x8Bitmap: return SaveCodebook8x8(app, file);
        case ExportKind::Codebook16x16Bitmap: return SaveCodebook16x16(app, file);
        case ExportKind::C64BitmapPreview: return SaveC64BitmapPreview(app, file);
        case ExportKind::C64Codebook:
            return e.binLoadAddress ? SaveC64CodebookWithLoadAddress(app, file, at()) : SaveC64Codebook(app, file);
        case ExportKind::C64VQFrame:
            return e.binLoadAddress ? SaveC64VQFrameWithLoadAddress(app, file, at()) : SaveC64VQFrame(app, file);
        case ExportKind::C64Colours: return SaveC64Colours(app, file);
        case ExportKind::C64Program: return SaveC64Program(app, file);
        case ExportKind::C64Animation: return SaveC64Animation(app, file, e.framesPerSecond);
        case ExportKind::C64DiskImage: return SaveC64DiskImage(app, file, e.framesPerSecond);
        case ExportKind::C64Cartridge: return SaveC64Cartridge(app, file, e.framesPerSecond);
        case ExportKind::AssemblerSource:
            return SaveC64AssemblerSource(app, file, static_cast<c64::AsmSyntax>(e.asmSyntax));
    }
    // Reached only by a value outside the cases above; the switch has no default.
    return Status::failure("unknown kind of export");
}

}  // namespace

Status RunExport(Application& app, ExportKind kind, const std::filesystem::path& file) {
    Status st = run(app, kind, file);
    // A refused or cancelled save, or one without a file name, is not recorded, so "Export Again"
    // keeps the last export that worked.
    if (st && !st.cancelled && !file.empty()) app.exports.record(kind, file);
    return st;
}

Status ExportAgain(Application& app) {
    if (!app.exports.newest) return Status::failure("nothing has been exported yet: choose an export first");
    // Copied out, because RunExport records into the same app.exports while it still needs the
    // kind.
    const ExportKind kind = *app.exports.newest;
    return RunExport(app, kind, app.exports.file(kind));
}

}  // namespace vz
