/*
 * Turns a pointer position in the window into a codeword selection or a block taken from a frame.
 * PickAtPointer tests fixed areas in turn: a codebook area selects the codeword under the pointer
 * if it belongs to the current block mode, and a frame view passes the position within it to
 * takeBlock. That copies the block into the selected codeword unless the codebook already holds
 * it, then redraws the codebook, the frame pictures and the outlines.
 */
#include "app/picking.h"

#include <algorithm>

#include "training/block_ops.h"

namespace vz {

namespace {

// Both edges are inclusive, so 20 to 147 is 128 pixels, or 16 tiles of 8.
struct Area {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

constexpr Area k8x8Codebook{20, 330, 147, 457};
constexpr Area kC64Codebook8x8{20, 480, 147, 607};
constexpr Area k16x16Codebook{180, 330, 691, 457};
constexpr Area kC64Codebook16x16{180, 480, 691, 607};
constexpr Area k24x21Codebook{20, 650, 787, 817};
constexpr Area kFrameViews[3] = {{20, 90, 339, 289}, {370, 90, 689, 289}, {720, 90, 1039, 289}};

void selectCodeword(Application& app, BlockKind kind, int col, int row) {
    const BlockGeometry& g = geometry(kind);
    // Codewords are numbered row by row: column 3 of row 1 is 3 + tilesPerRow.
    app.ws.selectionOf(kind).SelectedCodeword = col + row * g.tilesPerRow;
    app.views.ShowCodebook(kind);
    app.views.MarkSelectedCodeword(kind);
}

void takeBlock(Application& app, int u, int v) {
    Workspace& ws = app.ws;
    const BlockKind kind = ws.settings.BlockMode;
    CellPos cell;  // as stored in the selection
    int cx = 0, cy = 0;
    switch (kind) {
        case BlockKind::Char8x8:
            cell = {u / 8, v / 8};
            cx = cell.col;
            cy = cell.row;
            break;
        case BlockKind::Block16x16:
            // Cells count in steps of 8 pixels, so 16x16 blocks start at even positions: u = 100
            // gives column 12. The 200 lines hold only 12 whole blocks, so v = 199 would give row
            // 24 and is held at 22.
            cell = {(u / 16) * 2, std::min((v / 16) * 2, 22)};
            cx = cell.col;
            cy = cell.row;
            break;
        default:
            // A partial block at the right or bottom edge counts as the last whole one: u = 319
            // gives 13, held at 12, and v = 199 gives 9, held at 8.
            cell = {std::min(u / 24, 12), std::min(v / 21, 8)};
            cx = cell.col * 3;
            cy = cell.row * 21;
            break;
    }
    ExtractBlock(ws, kind, cx, cy, 0);
    Selection& sel = ws.selectionOf(kind);
    sel.SelectedCell = cell;
    // A block already in the codebook is not stored twice; the codeword selection then stays and
    // only the selected cell moves.
    if (!HasExactMatch(ws, kind)) {
        StoreCodeword(ws, kind, sel.SelectedCodeword);
        // Advances after storing, so the next pick fills the following codeword; at 255 it stays
        // and further picks overwrite that one.
        if (ws.settings.IncCodebookValue == 1 && sel.SelectedCodeword != 255) ++sel.SelectedCodeword;
    }
    app.views.ShowCodebook(kind);
    app.views.MarkSelectedCodeword(kind);
    app.views.RefreshFromSource();
    app.views.MarkSelectedCell(kind);
}

}  // namespace

// Tests the same areas that lead PickAtPointer to takeBlock, so the two must keep sharing
// kFrameViews.
bool TakesBlockAt(int x, int y) {
    for (const Area& a : kFrameViews)
        if (a.contains(x, y)) return true;
    return false;
}

void PickAtPointer(Application& app, int x, int y) {
    const BlockKind mode = app.ws.settings.BlockMode;
    for (const Area& a : {k8x8Codebook, kC64Codebook8x8}) {
        if (a.contains(x, y)) {
            // In another block mode the click is used up without effect.
            if (mode == BlockKind::Char8x8) selectCodeword(app, mode, (x - a.left) / 8, (y - a.top) / 8);
            return;
        }
    }
    for (const Area& a : {k16x16Codebook, kC64Codebook16x16}) {
        if (a.contains(x, y)) {
            if (mode == BlockKind::Block16x16) selectCodeword(app, mode, (x - a.left) / 16, (y - a.top) / 16);
            return;
        }
    }
    if (k24x21Codebook.contains(x, y)) {
        if (mode == BlockKind::Sprite24x21)
            selectCodeword(app, mode, (x - k24x21Codebook.left) / 24, (y - k24x21Codebook.top) / 21);
        return;
    }
    for (const Area& a : kFrameViews) {
        if (a.contains(x, y)) {
            takeBlock(app, x - a.left, y - a.top);
            return;
        }
    }
}

}  // namespace vz
