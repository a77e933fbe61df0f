/*
 * Moves blocks between training frames, the WorkBlock and the codebook picture, and compares the
 * WorkBlock with codewords. ExtractBlock fills the WorkBlock that BlockDistance,
 * FindNearestCodeword, HasExactMatch and StoreCodeword then read, so it or another writer must
 * come first. A block is stored without gaps, while frames and codebooks are pictures with longer
 * rows, so each side has its own row stride.
 */
#include "training/block_ops.h"

#include "workspace/block_copy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "training/search/nearest_search.h"

namespace vz {

void extractBlockInto(const Workspace& ws, BlockKind kind, int cx, int cy, int k, Sample* out) {
    const BlockGeometry& g = geometry(kind);
    const Sample* src = ws.trainingFrame(k) + g.cellOffset(cx, cy);
    copyBlockRows(kind, out, g.width, src, kFrameWidth);
}

void extractAllCells(const Workspace& ws, BlockKind kind, int k, Sample* out) {
    const BlockGeometry& g = geometry(kind);
    for (int n = 0; n < g.cellCount(); ++n)
        extractBlockInto(ws, kind, g.cellCx(n), g.cellCy(n), k, out + std::size_t(n) * g.samples);
}

void ClearCodebook(Workspace& ws, BlockKind kind) { std::fill(ws.codebook(kind).begin(), ws.codebook(kind).end(), Sample{0}); }

void ExtractBlock(Workspace& ws, BlockKind kind, int cx, int cy, int k) {
    extractBlockInto(ws, kind, cx, cy, k, ws.workBlock(kind).data());
}

int BlockDistance(const Workspace& ws, BlockKind kind, int i) {
    const BlockGeometry& g = geometry(kind);
    const Sample* cw = ws.codebook(kind).data() + g.codewordBase(i);
    const Sample* b = ws.workBlock(kind).data();
    int d = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            // The same sample sits at y * width + x in the block but y * codebookWidth + x in the
            // codebook, counted from the codeword's corner.
            const int diff = int(b[y * g.width + x]) - int(cw[y * g.codebookWidth + x]);
            d += diff * diff;
        }
    return d;
}

int FindNearestCodeword(const Workspace& ws, BlockKind kind) {
    // The whole codebook is packed anew on each call, so the result follows its current contents,
    // but a loop over many blocks pays for the packing each time.
    const PackedCodebook cb(kind, ws.codebook(kind));
    return FindNearest(ws.workBlock(kind).data(), cb, ws.settings.CodebookLimit);
}

bool HasExactMatch(const Workspace& ws, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    const Sample* b = ws.workBlock(kind).data();
    // Looks at all codewords, whereas FindNearestCodeword is given CodebookLimit.
    for (int i = 0; i < kCodewordCount; ++i) {
        const Sample* cw = ws.codebook(kind).data() + g.codewordBase(i);
        bool equal = true;
        for (int y = 0; y < g.height && equal; ++y)
            for (int x = 0; x < g.width; ++x)
                if (b[y * g.width + x] != cw[y * g.codebookWidth + x]) {
                    equal = false;
                    break;
                }
        if (equal) return true;
    }
    return false;
}

void storeBlockInCodebook(std::vector<Sample>& codebook, BlockKind kind, int i, const Sample* block) {
    const BlockGeometry& g = geometry(kind);
    Sample* cw = codebook.data() + g.codewordBase(i);
    copyBlockRows(kind, cw, g.codebookWidth, block, g.width);
}

void StoreCodeword(Workspace& ws, BlockKind kind, int i) {
    storeBlockInCodebook(ws.codebook(kind), kind, i, ws.workBlock(kind).data());
}

}  // namespace vz
