/*
 * Cuts DestImage into the cells of one block grid and counts the different ones in a set.
 */
#include "app/codeword_usage.h"

#include <set>
#include <vector>

namespace vz {

int CodewordsInUse(const Workspace& ws, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    std::set<std::vector<Sample>> blocks;
    std::vector<Sample> block(std::size_t(g.samples));
    for (int n = 0; n < g.cellCount(); ++n) {
        const int x0 = g.cellLeft(g.cellCx(n)), y0 = g.cellTop(g.cellCy(n));
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                block[std::size_t(y * g.width + x)] = ws.DestImage[std::size_t((y0 + y) * kFrameWidth + x0 + x)];
        // The set stores a copy, so one buffer serves every cell; a block whose samples are
        // already present adds nothing.
        blocks.insert(block);
    }
    return int(blocks.size());
}

}  // namespace vz
