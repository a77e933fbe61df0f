#include "encoding/encode_frame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "training/block_ops.h"
#include "training/search/nearest_search.h"
#include "workspace/block_copy.h"

namespace vz {

void PaintCodeword(Workspace& ws, BlockKind kind, int cx, int cy, int i) {
    const BlockGeometry& g = geometry(kind);
    const Sample* cw = ws.codebook(kind).data() + g.codewordBase(i);
    Sample* dst = ws.DestImage.data() + g.cellOffset(cx, cy);
    copyBlockRows(kind, dst, kFrameWidth, cw, g.codebookWidth);
}

namespace {

void zeroUncovered(Workspace& ws, const BlockGeometry& g) {
    const int coveredWidth = g.gridCols * g.width;
    const int coveredHeight = g.gridRows * g.height;
    Sample* dest = ws.DestImage.data();
    for (int y = 0; y < coveredHeight; ++y)
        std::memset(dest + y * kFrameWidth + coveredWidth, 0, kFrameWidth - coveredWidth);
    std::memset(dest + coveredHeight * kFrameWidth, 0, std::size_t(kFrameHeight - coveredHeight) * kFrameWidth);
}

// The highest codeword a search up to `limit` can choose. A codeword equal to
// the one before it never wins (equal distances keep the lower index), so a
// run of equal codewords at the end is left out: encoding against a fresh,
// all-black codebook, as every picture load does, then costs one distance per
// cell instead of 256.
int lastChoosableCodeword(const PackedCodebook& cb, int limit) {
    int last = std::clamp(limit, 0, kCodewordCount - 1);
    const std::size_t bytes = std::size_t(cb.samples()) * sizeof(Sample);
    while (last > 0 && std::memcmp(cb.codeword(last), cb.codeword(last - 1), bytes) == 0) --last;
    return last;
}

}  // namespace

void EncodeFrame(Workspace& ws, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    std::vector<Sample> blocks(std::size_t(g.cellCount()) * g.samples);
    extractAllCells(ws, kind, 0, blocks.data());
    const PackedCodebook& cb = PackedForThisThread(kind, ws.codebook(kind));
    std::vector<int> chosen(g.cellCount());
    FindNearestMany(blocks.data(), g.cellCount(), cb, lastChoosableCodeword(cb, ws.settings.CodebookLimit),
                    chosen.data());
    for (int n = 0; n < g.cellCount(); ++n) {
        PaintCodeword(ws, kind, g.cellCx(n), g.cellCy(n), chosen[n]);
        if (kind == BlockKind::Char8x8) ws.ScreenCodes[n] = static_cast<std::uint8_t>(chosen[n]);
    }
    // The WorkBlock is left holding the last cell, as a cell-by-cell encode would.
    std::copy_n(blocks.end() - g.samples, g.samples, ws.workBlock(kind).begin());
    if (kind != BlockKind::Char8x8) zeroUncovered(ws, g);
}

}  // namespace vz
