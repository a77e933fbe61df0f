/*
 * Moves codewords between the codebook, where the rows of a block lie codebookWidth samples apart,
 * and vectors that hold the rows back to back, so that tests can compare whole blocks with ==.
 */
#pragma once
// Reading and writing whole codewords of a workspace codebook in tests.
#include <vector>

#include "training/block_ops.h"
#include "training/random_source.h"
#include "workspace/workspace.h"

namespace vz::testing {

inline std::vector<Sample> codeword(const Workspace& ws, BlockKind kind, int i) {
    const BlockGeometry& g = geometry(kind);
    std::vector<Sample> out(g.samples);
    const Sample* cw = ws.codebook(kind).data() + g.codewordBase(i);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) out[y * g.width + x] = cw[y * g.codebookWidth + x];
    return out;
}

inline void setCodeword(Workspace& ws, BlockKind kind, int i, const std::vector<Sample>& block) {
    // Only the pointer is passed on, so `block` must hold geometry(kind).samples values.
    storeBlockInCodebook(ws.codebook(kind), kind, i, block.data());
}

inline std::vector<Sample> flatBlock(BlockKind kind, int value) {
    return std::vector<Sample>(geometry(kind).samples, static_cast<Sample>(value));
}

inline void fillCodebookRandomly(Workspace& ws, BlockKind kind, RandomSource& random, int levels = 256, int spacing = 1) {
    // Samples are multiples of `spacing`; few levels make equal distances between blocks and
    // codewords common.
    for (Sample& s : ws.codebook(kind)) s = static_cast<Sample>(random.uniform(levels - 1) * spacing);
}

inline const char* kindName(BlockKind kind) {
    switch (kind) {
        case BlockKind::Char8x8: return "8x8";
        case BlockKind::Block16x16: return "16x16";
        default: return "24x21";
    }
}

}  // namespace vz::testing
