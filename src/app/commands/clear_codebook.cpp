/*
 * Clears one codebook in the Workspace, then refreshes the views, with the two selection outlines
 * drawn last.
 */
#include "app/commands/clear_codebook.h"

#include "training/block_ops.h"

namespace vz {

void ClearCodebookCommand(Application& app, BlockKind kind) {
    ClearCodebook(app.ws, kind);
    app.views.RefreshFromSource();
    app.views.ShowCodebook(kind);
    app.views.MarkSelectedCell(kind);
    app.views.MarkSelectedCodeword(kind);
}

}  // namespace vz
