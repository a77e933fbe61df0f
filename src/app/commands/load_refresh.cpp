/*
 * Runs the 8x8 encode first, since it refills the DestImage that the later steps show and convert.
 */
#include "app/commands/load_refresh.h"

#include "encoding/encode_frame.h"

namespace vz {

void LoadRefresh(Application& app) {
    Views& v = app.views;
    EncodeFrame(app.ws, BlockKind::Char8x8);
    v.ShowCodebook8x8();
    v.MarkSelectedCodeword(BlockKind::Char8x8);
    v.ShowDestImage();
    v.ConvertPictureToC64();
    v.RefreshFromSource();
    v.MarkSelectedCell(BlockKind::Char8x8);
}

}  // namespace vz
