/*
 * Both loads draw the file over the codebook view, take the codebook's samples from the result and
 * then redraw. The encode and the full refresh follow only when the loaded codebook belongs to the
 * current block mode; otherwise just its own view is redrawn. A failed load returns before the
 * loaded flag is set or a view is redrawn.
 */
#include "app/commands/open_codebook.h"

#include "app/commands/load_over_buffer.h"
#include "app/commands/load_refresh.h"
#include "encoding/encode_frame.h"

namespace vz {

Status OpenCodebook8x8(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();  // cancelled dialog: nothing changes
    Workspace& ws = app.ws;
    Sample* codebook = ws.codebook(BlockKind::Char8x8).data();
    // The codebook is passed twice: it repaints the canvas first and receives the samples
    // afterwards, so codewords outside the file's picture keep their values.
    if (Status s = LoadPictureOverBuffer(file, ws.picture(PictureId::Codebook8x8), codebook, codebook); !s) return s;
    app.codebook8x8Loaded = true;
    app.views.changed(PictureId::Codebook8x8);
    if (ws.settings.BlockMode == BlockKind::Char8x8)
        LoadRefresh(app);
    else
        app.views.ShowCodebook8x8();
    return Status::success();
}

Status OpenCodebook16x16(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();  // cancelled dialog: nothing changes
    Workspace& ws = app.ws;
    Views& v = app.views;
    Sample* codebook = ws.codebook(BlockKind::Block16x16).data();
    if (Status s = LoadPictureOverBuffer(file, ws.picture(PictureId::Codebook16x16), codebook, codebook); !s) return s;
    app.codebook16x16Loaded = true;
    v.changed(PictureId::Codebook16x16);
    if (ws.settings.BlockMode != BlockKind::Block16x16) {
        v.ShowCodebook16x16();
        return Status::success();
    }
    // Has to precede ShowDestImage and the conversion, which would otherwise still use the
    // reconstruction made with the previous codebook.
    EncodeFrame(ws, BlockKind::Block16x16);
    v.ShowCodebook16x16();
    v.MarkSelectedCodeword(BlockKind::Block16x16);
    v.ShowDestImage();
    v.ConvertPictureToC64();
    v.RefreshFromSource();
    v.MarkSelectedCell(BlockKind::Block16x16);  // the 16x16 cell is outlined halved
    return Status::success();
}

}  // namespace vz
