/*
 * Trains codebooks and pairs blocks by exhaustive search, with neither candidate lists nor
 * threads. The workspace routines pass one cell at a time through the WorkBlock: ExtractBlock must
 * run first, because the search, the distinctness test and the store that follow take no block
 * argument. PairLevel and ReducePairs leave the workspace alone and work on flat arrays of blocks
 * laid back to back. Ties are settled by scan order plus a strict comparison, so changing a loop's
 * direction or nesting can change the result.
 */
#include "training/reference_forms.h"

#include <algorithm>
#include <cstdlib>

#include "training/block_ops.h"
#include "training/clustering.h"
#include "training/initial_codebook.h"

namespace vz::reference {
namespace {

// Stands in for the distance of a pair with a taken cell. It must exceed every real distance, at
// most 255 x samples, which holds up to 74,857 samples per block.
constexpr int kUsedPairDistance = 19088743;

int absDistance(const Sample* a, const Sample* b, int samples) {
    int d = 0;
    for (int n = 0; n < samples; ++n) d += std::abs(int(a[n]) - int(b[n]));
    return d;
}

}  // namespace

// Needs the cell in the WorkBlock already. On equal distances the lowest index stays, and
// codewords above CodebookLimit are never chosen.
int FindNearestCodeword(const Workspace& ws, BlockKind kind) {
    int best = 0;
    int bestDistance = BlockDistance(ws, kind, 0);
    for (int i = 1; i <= ws.settings.CodebookLimit; ++i) {
        const int d = BlockDistance(ws, kind, i);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Frames form the innermost loop, so one grid position is followed through all frames before the
// next. Every search comes after the previous cell's update and may see a changed codebook.
void DirectCentroidPass(Workspace& ws, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    const int frames = ws.settings.trainingFrameCount();
    for (int row = 0; row < g.gridRows; ++row)
        for (int col = 0; col < g.gridCols; ++col)
            for (int k = 0; k < frames; ++k) {
                ExtractBlock(ws, kind, col * g.cxStep, row * g.cyStep, k);
                vz::CentroidUpdate(ws, kind, reference::FindNearestCodeword(ws, kind));
            }
}

// Assigns all cells against an unchanged codebook first and averages afterwards, so visiting order
// matters only for which cells a full codeword turns away.
void HoardPass(Workspace& ws, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    const int S = g.samples;
    const int frames = ws.settings.trainingFrameCount();
    std::vector<Sample> store(std::size_t(kCodewordCount) * 1024 * S);
    std::vector<int> count(kCodewordCount, 0);
    for (int k = 0; k < frames; ++k)
        for (int row = 0; row < g.gridRows; ++row)
            for (int col = 0; col < g.gridCols; ++col) {
                ExtractBlock(ws, kind, col * g.cxStep, row * g.cyStep, k);
                const int i = reference::FindNearestCodeword(ws, kind);
                // At most 1023 blocks are kept per codeword; later ones are dropped. With the
                // codeword itself, the divisor below then reaches at most 1024.
                if (count[i] < 1023) {
                    std::copy_n(ws.workBlock(kind).data(), S, store.data() + (std::size_t(i) * 1024 + count[i]) * S);
                    ++count[i];
                }
            }
    Sample* book = ws.codebook(kind).data();
    for (int i = 0; i < kCodewordCount; ++i) {
        const int n = count[i];
        // A codeword that attracted no cell keeps its content.
        if (n == 0) continue;
        for (int s = 0; s < S; ++s) {
            Sample& c = book[g.codewordBase(i) + (s / g.width) * g.codebookWidth + s % g.width];
            // The old codeword counts as one more member: value 10 with blocks 20 and 31 gives 61
            // / 3 = 20.
            int sum = c;
            for (int m = 0; m < n; ++m) sum += store[(std::size_t(i) * 1024 + m) * S + s];
            c = static_cast<Sample>(sum / (n + 1));
        }
    }
}

int CreateExtractedCodebook(Workspace& ws, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    const int start = ws.selectionOf(kind).SelectedCodeword;
    int n = start;
    for (int k = 0; k < ws.settings.trainingFrameCount(); ++k)
        for (int row = 0; row < g.gridRows; ++row)
            for (int col = 0; col < g.gridCols; ++col) {
                ExtractBlock(ws, kind, col * g.cxStep, row * g.cyStep, k);
                // Codewords below the start take part in the test too. Once n reaches 256 it fails
                // for every cell, so the remaining scan stores nothing.
                if (IsDistinctBlock(ws, kind, n, ws.settings.PruneThreshold)) {
                    StoreCodeword(ws, kind, n);
                    ++n;
                }
            }
    return n - start;
}

// The caller must pass a target that the drawable distinct blocks can reach, at most 256, since
// only reaching it ends the loop. Rejected draws still advance the generator, and the order
// column, row, frame fixes the result for a seed.
int CreateRandomCodebook(Workspace& ws, BlockKind kind, RandomSource& random, int target) {
    ClearCodebook(ws, kind);
    const int frames = ws.settings.trainingFrameCount();
    int count = 0;
    while (count < target) {
        int cx = 0, cy = 0;
        switch (kind) {
            case BlockKind::Char8x8:
                cx = random.uniform(39);
                cy = random.uniform(24);
                break;
            case BlockKind::Block16x16:
                // Clearing the low bit gives even columns 0..38 and rows 0..22. Row 22 comes from
                // one draw value, the other rows from two each.
                cx = random.uniform(39) & ~1;
                cy = random.uniform(22) & ~1;
                break;
            default:
                cx = 3 * random.uniform(12);
                cy = 21 * random.uniform(8);
                break;
        }
        ExtractBlock(ws, kind, cx, cy, random.uniform(frames - 1));
        if (IsDistinctBlock(ws, kind, count, 0)) {
            StoreCodeword(ws, kind, count);
            ++count;
        }
    }
    return count;
}

std::vector<CellPair> PairLevel(const Sample* blocks, int count, int samples, bool keepDistances) {
    std::vector<char> used(count, 0);
    std::vector<int> table;
    if (keepDistances) {
        // Only entries with a < b are filled, at a cost of count x count ints: 1,000 cells take 4
        // MB where an int has 4 bytes.
        table.resize(std::size_t(count) * count);
        for (int a = 0; a < count; ++a)
            for (int b = a + 1; b < count; ++b)
                table[std::size_t(a) * count + b] =
                    absDistance(blocks + std::size_t(a) * samples, blocks + std::size_t(b) * samples, samples);
    }
    const auto distance = [&](int a, int b) {
        // Tested before the table, so stored distances need no update when cells are taken.
        if (used[a] || used[b]) return kUsedPairDistance;
        if (keepDistances) return table[std::size_t(a) * count + b];
        return absDistance(blocks + std::size_t(a) * samples, blocks + std::size_t(b) * samples, samples);
    };
    std::vector<CellPair> pairs;
    for (int r = 0; r < count / 2; ++r) {
        // If cell 0 or 1 is taken, this start has the used distance and the first free pair
        // replaces it. Every pass still has at least two free cells.
        CellPair best{0, 1};
        int bestDistance = distance(0, 1);
        for (int a = 0; a < count - 1; ++a)
            for (int b = a + 1; b < count; ++b) {
                const int d = distance(a, b);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = {a, b};
                }
            }
        pairs.push_back(best);
        used[best.first] = used[best.second] = 1;
    }
    return pairs;
}

// Sizes run, for example, 1025, 513, 257, 129. An input of 256 blocks or fewer comes back
// unchanged with no levels.
PairReductionResult ReducePairs(const Sample* blocks, int count, int samples, bool keepDistances) {
    PairReductionResult result;
    std::vector<Sample> current(blocks, blocks + std::size_t(count) * samples);
    while (count > kPairReductionTarget) {
        std::vector<CellPair> pairs = PairLevel(current.data(), count, samples, keepDistances);
        std::vector<Sample> next;
        std::vector<char> taken(count, 0);
        for (const CellPair& p : pairs) {
            for (int s = 0; s < samples; ++s)
                next.push_back(static_cast<Sample>((current[std::size_t(p.first) * samples + s] +
                                                    current[std::size_t(p.second) * samples + s]) >> 1));
            taken[p.first] = taken[p.second] = 1;
        }
        // The cell left by an odd count goes last, behind the averages; the next level's pair
        // indices refer to this order.
        for (int c = 0; c < count; ++c)
            if (!taken[c]) next.insert(next.end(), current.begin() + std::size_t(c) * samples,
                                       current.begin() + std::size_t(c + 1) * samples);
        result.levels.push_back(std::move(pairs));
        count = int(next.size()) / samples;
        current = std::move(next);
    }
    result.codewords = std::move(current);
    result.codewordCount = count;
    return result;
}

}  // namespace vz::reference
