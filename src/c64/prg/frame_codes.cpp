/*
 * Turns training frames into screens of character codes by cutting each frame into 8x8 cells and
 * looking up the nearest codeword for all cells at once.
 */
#include "c64/prg/frame_codes.h"

#include "training/block_ops.h"
#include "training/search/nearest_search.h"

namespace vz::c64 {

std::vector<ScreenBytes> EncodeTrainingFrameCodes(const Workspace& ws, int frames) {
    const BlockGeometry& g = kGeometry8x8;
    const PackedCodebook cb(BlockKind::Char8x8, ws.codebook(BlockKind::Char8x8));
    // Both buffers are reused from frame to frame. A screen has room for 1000 codes, so the cell
    // count must not exceed that.
    std::vector<Sample> blocks(std::size_t(g.cellCount()) * g.samples);
    std::vector<int> chosen(g.cellCount());
    std::vector<ScreenBytes> screens(frames);
    for (int k = 0; k < static_cast<int>(screens.size()); ++k) {
        extractAllCells(ws, BlockKind::Char8x8, k, blocks.data());
        FindNearestMany(blocks.data(), g.cellCount(), cb, ws.settings.CodebookLimit, chosen.data());
        for (int n = 0; n < g.cellCount(); ++n) screens[k][n] = static_cast<std::uint8_t>(chosen[n]);
    }
    return screens;
}

}  // namespace vz::c64
