#pragma once
// All grid cells of all training frames, cut out once: the frames do not change
// while "Process" trains, so every pass reads the same blocks from here.
#include <vector>

#include "workspace/workspace.h"

namespace vz {

struct TrainingBlocks {
    BlockKind kind = BlockKind::Char8x8;
    int frames = 0;
    int cellsPerFrame = 0;
    int samples = 0;
    std::vector<Sample> data;  // frame-major, cells in scan order, blocks back to back

    // The first `frames` training frames.
    static TrainingBlocks extract(const Workspace& ws, BlockKind kind, int frames);

    int count() const { return frames * cellsPerFrame; }
    // Block n in pass order: frame n / cellsPerFrame, cell n mod cellsPerFrame.
    const Sample* block(int n) const { return data.data() + std::size_t(n) * samples; }
    const Sample* block(int k, int cell) const { return block(k * cellsPerFrame + cell); }
};

}  // namespace vz
