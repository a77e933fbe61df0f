/*
 * Sizes one buffer for all requested frames, then fills it frame by frame.
 */
#include "training/training_blocks.h"

#include "training/block_ops.h"

namespace vz {

TrainingBlocks TrainingBlocks::extract(const Workspace& ws, BlockKind kind, int frames) {
    const BlockGeometry& g = geometry(kind);
    TrainingBlocks t;
    t.kind = kind;
    t.frames = frames;
    t.cellsPerFrame = g.cellCount();
    t.samples = g.samples;
    // count() reads frames and cellsPerFrame, so both must be set first.
    t.data.resize(std::size_t(t.count()) * g.samples);
    // With 8x8 blocks, k = 2 starts at sample 2 * 1000 * 64 = 128000.
    for (int k = 0; k < t.frames; ++k)
        extractAllCells(ws, kind, k, t.data.data() + std::size_t(k) * t.cellsPerFrame * g.samples);
    return t;
}

}  // namespace vz
