#include "app/commands/save_c64.h"

#include "c64/charset.h"
#include "c64/look/look_conversion.h"
#include "encoding/encode_frame.h"
#include "workspace/atomic_file.h"

namespace vz {

Status SaveC64VQFrame(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    EncodeFrame(app.ws, BlockKind::Char8x8);
    look::RestoreScreen(app.ws);  // characters trained in C64 greys have their own screen
    return WriteFileAtomically(file, app.ws.ScreenCodes, app.files);
}

Status SaveC64Codebook(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    PackCharset(app.ws);
    return WriteFileAtomically(file, app.ws.CharsetBytes, app.files);
}

}  // namespace vz
