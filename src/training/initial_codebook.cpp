/*
 * Fills the codebook of one block size in three ways: from randomly drawn cells, from evenly
 * spaced flat brightnesses, or from cells that differ enough from what is already stored. The
 * first two clear the codebook beforehand, while the extraction keeps the codewords below its
 * starting index and compares against them. Random draws pass through the WorkBlock and overwrite
 * it; the extraction works on its own packed copies and writes each accepted block to the codebook
 * as well.
 */
#include "training/initial_codebook.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "training/block_metrics.h"
#include "training/block_ops.h"

namespace vz {
namespace {

// The view owns nothing, so the samples must stay in place and unchanged while a set holds it. The
// explicit length lets samples of value 0 count like others.
std::string_view bytesOf(const Sample* block, int samples) {
    return {reinterpret_cast<const char*>(block), std::size_t(samples)};
}

// Blocks drawn per training frame at most, before the random method gives up.
int randomBound(BlockKind kind) {
    // The result times the frame count caps the codewords accepted; draws refused as copies do not
    // use it up.
    switch (kind) {
        case BlockKind::Char8x8: return 1000;
        case BlockKind::Block16x16: return 250;
        default: return 117;
    }
}

// One random cell of the grid of `kind`, drawn cx first, then cy.
void drawCell(BlockKind kind, RandomSource& random, int& cx, int& cy) {
    switch (kind) {
        case BlockKind::Char8x8:
            cx = random.uniform(39);
            cy = random.uniform(24);
            break;
        case BlockKind::Block16x16:
            // Clearing the lowest bit puts the cell on an even position: a draw of 17 becomes 16.
            cx = random.uniform(39) & ~1;
            cy = random.uniform(22) & ~1;
            break;
        default:
            cx = 3 * random.uniform(12);
            cy = 21 * random.uniform(8);
            break;
    }
}

}  // namespace

bool IsDistinctBlock(const Workspace& ws, BlockKind kind, int n, int threshold) {
    // A full codebook refuses every block, which also keeps the loop below within the 256
    // codewords.
    if (n >= kCodewordCount) return false;
    const BlockGeometry& g = geometry(kind);
    const Sample* b = ws.workBlock(kind).data();
    const Sample* book = ws.codebook(kind).data();
    for (int j = 0; j < n; ++j) {
        const Sample* cw = book + g.codewordBase(j);
        int d = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) d += std::abs(int(b[y * g.width + x]) - int(cw[y * g.codebookWidth + x]));
        // A distance equal to the threshold still counts as similar, so threshold 0 refuses exact
        // copies.
        if (d <= threshold) return false;
    }
    return true;
}

int CountDistinctTrainingBlocks(const Workspace& ws, BlockKind kind, int frames) {
    const BlockGeometry& g = geometry(kind);
    // Sized once for all frames, because the set below holds views into this buffer and a
    // reallocation would leave them dangling.
    std::vector<Sample> cells(std::size_t(frames) * g.cellCount() * g.samples);
    for (int k = 0; k < frames; ++k) extractAllCells(ws, kind, k, cells.data() + std::size_t(k) * g.cellCount() * g.samples);
    std::unordered_set<std::string_view> seen;
    seen.reserve(std::size_t(frames) * g.cellCount());
    for (std::size_t n = 0; n < std::size_t(frames) * g.cellCount(); ++n)
        seen.insert(bytesOf(cells.data() + n * g.samples, g.samples));
    return static_cast<int>(seen.size());
}

int CreateRandomCodebook(Workspace& ws, BlockKind kind, int frames, RandomSource& random) {
    const BlockGeometry& g = geometry(kind);
    ClearCodebook(ws, kind);
    const int bound = frames * randomBound(kind);
    // Every distinct block can be taken once; when the frames hold fewer than the
    // count to reach, the draws end as soon as all of them are in the codebook.
    const int target = std::min({ws.settings.CodebookLimit + 1, bound, CountDistinctTrainingBlocks(ws, kind, frames)});

    // The accepted codewords, kept contiguous so the exact-copy test is a lookup.
    std::vector<Sample> accepted(std::size_t(kCodewordCount) * g.samples);
    std::unordered_set<std::string_view> taken;
    taken.reserve(kCodewordCount * 2);
    const Sample* block = ws.workBlock(kind).data();
    int count = 0;
    // Refused draws are simply repeated without a limit. The loop can end because the target never
    // exceeds the number of distinct blocks in these frames.
    while (count < target) {
        int cx = 0, cy = 0;
        drawCell(kind, random, cx, cy);
        const int k = random.uniform(frames - 1);
        ExtractBlock(ws, kind, cx, cy, k);
        // With threshold 0 the distinctness test refuses exact copies only.
        if (taken.contains(bytesOf(block, g.samples))) continue;
        Sample* slot = accepted.data() + std::size_t(count) * g.samples;
        std::copy_n(block, g.samples, slot);
        // The view has to point at the slot, not at the WorkBlock, whose samples the next draw
        // replaces.
        taken.insert(bytesOf(slot, g.samples));
        StoreCodeword(ws, kind, count);
        ++count;
    }
    return count;
}

void CreateStepCodebook(Workspace& ws, BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    ClearCodebook(ws, kind);
    const int limit = ws.settings.CodebookLimit;
    // Whole-number division, so the top may stay below 255: a limit of 100 gives step 2 and a
    // brightest codeword of 200. The limit must be at least 1.
    const int step = 255 / limit;
    std::vector<Sample> block(g.samples);
    for (int i = 0; i <= limit; ++i) {
        std::fill(block.begin(), block.end(), static_cast<Sample>(i * step));
        storeBlockInCodebook(ws.codebook(kind), kind, i, block.data());
    }
}

int CreateExtractedCodebook(Workspace& ws, BlockKind kind, int frames) {
    const BlockGeometry& g = geometry(kind);
    const int S = g.samples;
    // Codewords from here on are overwritten as blocks are accepted; those not reached keep their
    // old contents, as nothing is cleared.
    const int start = ws.selectionOf(kind).SelectedCodeword;
    const int threshold = ws.settings.PruneThreshold;

    // Codewords 0..n-1 packed contiguously with their sample sums: a sum gap above
    // the threshold proves a codeword far enough without computing the distance.
    std::vector<Sample> packed(std::size_t(kCodewordCount) * S);
    std::vector<int> sums(kCodewordCount);
    for (int j = 0; j < start; ++j) {
        const Sample* cw = ws.codebook(kind).data() + g.codewordBase(j);
        Sample* dst = packed.data() + std::size_t(j) * S;
        for (int y = 0; y < g.height; ++y) std::copy_n(cw + y * g.codebookWidth, g.width, dst + y * g.width);
        sums[j] = SampleSum(dst, S);
    }

    std::vector<Sample> cells(std::size_t(g.cellCount()) * S);
    int n = start;
    for (int k = 0; k < frames && n < kCodewordCount; ++k) {
        extractAllCells(ws, kind, k, cells.data());
        for (int c = 0; c < g.cellCount() && n < kCodewordCount; ++c) {
            const Sample* b = cells.data() + std::size_t(c) * S;
            const int sum = SampleSum(b, S);
            bool distinct = true;
            for (int j = 0; j < n; ++j) {
                // Two blocks differ by at least the gap between their sums: with sums 6400 and
                // 6500 the distance is 100 or more, so a threshold of 50 rules the codeword out as
                // similar.
                if (std::abs(sum - sums[j]) > threshold) continue;
                if (AbsDistance(b, packed.data() + std::size_t(j) * S, S) <= threshold) {
                    distinct = false;
                    break;
                }
            }
            if (!distinct) continue;
            // Stored at once, so later cells are compared with it too and the outcome depends on
            // scan order. With threshold 10, if A-B and B-C are 8 apart and A-C 16, A and C are
            // kept and B is dropped.
            std::copy_n(b, S, packed.data() + std::size_t(n) * S);
            sums[n] = sum;
            storeBlockInCodebook(ws.codebook(kind), kind, n, b);
            ++n;
        }
    }
    return n - start;
}

}  // namespace vz
