#pragma once
// "IPR-Iterative Pair Reduction": the cells of the training frames are merged
// into closest pairs (smallest sum of absolute differences, earliest pair on
// ties), each pair replaced by its average rounded down, level after level,
// until at most 256 blocks remain; those become the first codewords.
#include <cstdint>
#include <vector>

#include "workspace/status.h"
#include "workspace/workspace.h"

namespace vz {

struct CellPair {
    int first = 0, second = 0;  // first < second
    bool operator==(const CellPair&) const = default;
};

inline constexpr int kPairReductionTarget = 256;  // blocks left when reduction stops

// One level over `count` blocks of `samples` bytes laid back to back: the pairs
// in the order the passes take them. Pass r takes, among the pairs of two cells
// not taken yet, the smallest distance, then the smallest first cell, then the
// smallest second cell. count / 2 passes; with an odd count one cell is left.
// count stays below 2,097,152 (RunPairReduction keeps far below it).
// `cellsPerFrame` > 0 says the blocks are frames' grids back to back: cells that
// far apart are tried first, as likely partners (only speed depends on it).
std::vector<CellPair> PairLevel(const Sample* blocks, int count, int samples, int cellsPerFrame = 0);

struct PairReductionResult {
    std::vector<std::vector<CellPair>> levels;  // pairs taken per level, in pass order
    std::vector<Sample> codewords;              // the blocks left, back to back
    int codewordCount = 0;
};

// Levels until at most 256 blocks remain. A level's blocks are its pairs'
// averages in the order taken, followed by the cell left over when the count is odd.
// `cellsPerFrame` as for PairLevel, for the first level.
PairReductionResult ReducePairs(const Sample* blocks, int count, int samples, int cellsPerFrame = 0);

// The samples of all training cells that pair reduction takes: every block size
// at the largest "Amount of Frames" (255). Its memory grows in proportion,
// about 3.5 bytes per sample (the cells, a copy in sum order, candidate lists).
inline constexpr std::int64_t kMaxPairReductionSamples = std::int64_t(255) * kFrameSamples;
bool PairReductionFits(int cells, int samples);
// Most training frames that pair reduction accepts for a block size.
int MaxPairReductionFrames(BlockKind kind);

// Progress value for pass r of `passes` in a level: the first level runs
// -1, -1, 0, 0, .. up to 248 over 500 passes; later levels 0 .. 249 over 250.
int PairProgressValue(int level, int r, int passes);

// Reduces the cells of the training frames of `kind` and stores the result as
// codewords 0..count-1 of that codebook; the other codewords keep their content.
// Refuses (changing nothing) when the training frames hold too many cells.
Status RunPairReduction(Workspace& ws, BlockKind kind, int frames, PairReductionResult* result = nullptr);

}  // namespace vz
