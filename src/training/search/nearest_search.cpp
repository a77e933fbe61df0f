#include "training/search/nearest_search.h"

#include <algorithm>
#include <cstdint>

#include "training/search/simd_impl/search_kernels.h"
#include "training/thread_team.h"

namespace vz {

int SquaredDistance(const Sample* block, const PackedCodebook& cb, int i) {
    const Sample* c = cb.codeword(i);
    int d = 0;
    for (int n = 0; n < cb.samples(); ++n) {
        const int diff = int(block[n]) - int(c[n]);
        d += diff * diff;
    }
    return d;
}

int FindNearestExhaustive(const Sample* block, const PackedCodebook& cb, int limit) {
    int best = 0;
    int bestDistance = SquaredDistance(block, cb, 0);
    for (int i = 1; i <= limit; ++i) {
        const int d = SquaredDistance(block, cb, i);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

namespace {

int clampLimit(int limit) { return std::clamp(limit, 0, kCodewordCount - 1); }

// Each thread should get at least this many sample-codeword pairs (counted
// before pruning; about 50 us of pruned search on one core, half an 8x8 frame):
// with less, waking and joining threads costs more than it saves.
constexpr std::int64_t kMinPairsPerThread = std::int64_t(1) << 23;
constexpr int kBlocksPerTask = 8;

int threadsFor(int count, int samples, int limit, int maxThreads) {
    if (count <= kBlocksPerTask) return 1;
    const std::int64_t pairs = std::int64_t(count) * samples * (limit + 1);
    return std::min(TeamSize(pairs, kMinPairsPerThread, maxThreads), (count + kBlocksPerTask - 1) / kBlocksPerTask);
}

}  // namespace

int FindNearest(const Sample* block, const PackedCodebook& cb, int limit, int start) {
    static const auto findNearest = simd::ActiveSearchKernels().findNearest;
    return findNearest(block, cb.view(), clampLimit(limit), start);
}

void FindNearestManyThreaded(const Sample* blocks, int count, const PackedCodebook& cb, int limit, int* out,
                             int maxThreads, const int* starts) {
    const auto findNearest = simd::ActiveSearchKernels().findNearest;
    const CodebookView view = cb.view();
    const int lim = clampLimit(limit);
    const std::size_t step = std::size_t(cb.samples());
    const int threads = threadsFor(count, cb.samples(), lim, maxThreads);
    if (threads <= 1) {
        for (int n = 0; n < count; ++n) out[n] = findNearest(blocks + n * step, view, lim, starts ? starts[n] : -1);
        return;
    }
    // Every block's result depends on that block alone, so any schedule gives the
    // same output. About sixteen pieces per thread: few enough that the threads
    // rarely meet on the piece counter or on a line of `out`, enough to even out.
    const int piece = std::max(kBlocksPerTask, count / (threads * 16) / kBlocksPerTask * kBlocksPerTask);
    ParallelFor(count, piece, threads, [&](int begin, int end) {
        for (int n = begin; n < end; ++n) out[n] = findNearest(blocks + n * step, view, lim, starts ? starts[n] : -1);
    });
}

void FindNearestMany(const Sample* blocks, int count, const PackedCodebook& cb, int limit, int* out,
                     const int* starts) {
    FindNearestManyThreaded(blocks, count, cb, limit, out, 0, starts);
}

}  // namespace vz
