/*
 * Moves the codewords of one block size towards the training blocks, either one block at a time or
 * in a batch. Both passes search a packed copy of the codebook, while the results go to the
 * codebook in the workspace. The online pass therefore has to write each change to both, whereas
 * the batch pass finishes its searches before it merges anything. A caller running several passes
 * can hand the same choices vector to each, and the overloads without blocks extract them afresh.
 */
#include "training/clustering.h"

#include <array>
#include <cstdint>
#include <vector>

#include "training/block_ops.h"
#include "training/search/nearest_search.h"
#include "training/thread_team.h"

namespace vz {
namespace {

// Member samples per thread below which a merge is faster than starting threads.
constexpr std::int64_t kParallelMergeSamples = std::int64_t(1) << 22;

}  // namespace

void CentroidUpdate(Workspace& ws, BlockKind kind, int i, const Sample* block) {
    const BlockGeometry& g = geometry(kind);
    Sample* cw = ws.codebook(kind).data() + g.codewordBase(i);
    // The block's rows lie g.width apart, the codeword's rows g.codebookWidth apart, as it sits
    // inside the codebook picture.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            Sample& c = cw[y * g.codebookWidth + x];
            // The shift rounds down: 10 and 13 give 11, but 10 and 11 stay at 10, so a sample one
            // below the block's no longer moves.
            c = static_cast<Sample>((int(c) + int(block[y * g.width + x])) >> 1);
        }
}

void CentroidUpdate(Workspace& ws, BlockKind kind, int i) { CentroidUpdate(ws, kind, i, ws.workBlock(kind).data()); }

void DirectCentroidPass(Workspace& ws, BlockKind kind, const TrainingBlocks& blocks, std::vector<int>* choices) {
    const BlockGeometry& g = geometry(kind);
    const int limit = ws.settings.CodebookLimit;
    PackedCodebook packed(kind, ws.codebook(kind));
    std::vector<Sample> moved(g.samples);
    // Must be settled before the resize below, which makes the sizes equal although the entries
    // are only -1.
    const bool remembered = choices && int(choices->size()) == blocks.count();
    if (choices && !remembered) choices->assign(std::size_t(blocks.count()), -1);
    for (int cell = 0; cell < blocks.cellsPerFrame; ++cell)
        for (int k = 0, previous = -1; k < blocks.frames; ++k) {
            // Blocks are stored frame by frame but visited cell by cell: with 1000 cells per
            // frame, cell 5 of frame 2 is block 2005.
            const int n = k * blocks.cellsPerFrame + cell;
            const Sample* b = blocks.block(n);
            // Start from the block's choice in the last pass, else from the cell's in the previous frame.
            const int start = remembered && (*choices)[n] >= 0 ? (*choices)[n] : previous;
            const int i = FindNearest(b, packed, limit, start);
            previous = i;
            if (choices) (*choices)[n] = i;
            const Sample* old = packed.codeword(i);
            for (int s = 0; s < g.samples; ++s) moved[s] = static_cast<Sample>((int(old[s]) + int(b[s])) >> 1);
            storeBlockInCodebook(ws.codebook(kind), kind, i, moved.data());
            // Without this the next search would still compare against the codeword as it was
            // before the move.
            packed.update(i, moved.data());
        }
}

void DirectCentroidPass(Workspace& ws, BlockKind kind) {
    DirectCentroidPass(ws, kind, TrainingBlocks::extract(ws, kind, ws.settings.trainingFrameCount()), nullptr);
}

void HoardAdd(Hoard& hoard, int i, int block) {
    int& n = hoard.counts[i];
    // A block arriving at a full codeword is dropped, not passed to its second nearest, and the
    // count stays at the capacity.
    if (n < kHoardCapacity) hoard.members[std::size_t(i) * kHoardCapacity + n++] = block;
}

void HoardMerge(Workspace& ws, BlockKind kind, const Hoard& hoard, const TrainingBlocks& blocks) {
    const BlockGeometry& g = geometry(kind);
    const int S = g.samples;
    std::vector<Sample>& book = ws.codebook(kind);
    // The codewords are independent, so a large merge is spread over threads.
    const int threads = TeamSize(std::int64_t(blocks.count()) * S, kParallelMergeSamples);
    ParallelFor(kCodewordCount, 4, threads, [&](int first, int last) {
        for (int i = first; i < last; ++i) {
            const int n = hoard.counts[i];
            // Nothing joined, so the codeword keeps its value.
            if (n == 0) continue;
            std::array<int, kMaxBlockSamples> sum{};
            const int* list = &hoard.members[std::size_t(i) * kHoardCapacity];
            for (int m = 0; m < n; ++m) {
                const Sample* b = blocks.block(list[m]);
                for (int s = 0; s < S; ++s) sum[s] += b[s];
            }
            // The old codeword counts as one more member.
            Sample* cw = book.data() + g.codewordBase(i);
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x) {
                    Sample& c = cw[y * g.codebookWidth + x];
                    // Members 10 and 20 with an old value of 13 give 43 / 3 = 14. The sum holds at
                    // most 1023 x 255, well within an int.
                    c = static_cast<Sample>((sum[y * g.width + x] + int(c)) / (n + 1));
                }
        }
    });
}

void HoardPass(Workspace& ws, BlockKind kind, const TrainingBlocks& blocks, std::vector<int>* choices) {
    const int total = blocks.count();

    // Collect: the codebook stays as the pass found it, so the searches are independent.
    const PackedCodebook& packed = PackedForThisThread(kind, ws.codebook(kind));
    std::vector<int> own;
    std::vector<int>& nearest = choices ? *choices : own;
    const bool remembered = int(nearest.size()) == total;  // the last pass's choices start the searches
    if (!remembered) nearest.assign(std::size_t(total), -1);
    // One array serves as both the starting choices and the results, so afterwards it is ready for
    // the next pass.
    FindNearestMany(blocks.data.data(), total, packed, ws.settings.CodebookLimit, nearest.data(),
                    remembered ? nearest.data() : nullptr);

    // Membership in pass order, so that the cap keeps the same first 1023 blocks.
    Hoard hoard;
    for (int n = 0; n < total; ++n) HoardAdd(hoard, nearest[n], n);
    HoardMerge(ws, kind, hoard, blocks);
}

void HoardPass(Workspace& ws, BlockKind kind) { HoardPass(ws, kind, TrainingBlocks::extract(ws, kind, ws.settings.trainingFrameCount()), nullptr); }

}  // namespace vz
