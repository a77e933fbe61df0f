#include "training/pair_reduction.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "training/block_metrics.h"
#include "training/block_ops.h"
#include "training/thread_team.h"
#include "training/training_blocks.h"

namespace vz {
namespace {

// Each cell remembers its few nearest later cells; only when all of them have
// been taken is the cell compared with every free later cell again.
constexpr int kCandidates = 8;

// Distance samples per thread below which the first scan is faster than starting threads.
constexpr std::int64_t kParallelScanSamples = std::int64_t(1) << 27;

// Heap key ordering pairs by (distance, first, second).
constexpr int kCellBits = 21;
constexpr std::uint64_t kCellMask = (std::uint64_t(1) << kCellBits) - 1;
std::uint64_t pairKey(int d, int p, int q) {
    return (std::uint64_t(d) << (2 * kCellBits)) | (std::uint64_t(p) << kCellBits) | std::uint64_t(q);
}

class NearestLaterCells {
public:
    NearestLaterCells(const Sample* blocks, int count, int samples)
        : blocks_(blocks), count_(count), samples_(samples), sums_(count), d_(std::size_t(count) * kCandidates),
          q_(std::size_t(count) * kCandidates), begin_(count, 0), end_(count, 0) {
        for (int c = 0; c < count; ++c) sums_[c] = SampleSum(blocks + std::size_t(c) * samples, samples);
    }

    // Candidates of p among the later cells for which `isFree` holds, nearest first,
    // lower cell first among equal distances.
    template <typename Free>
    void fill(int p, const Free& isFree) {
        int* d = d_.data() + std::size_t(p) * kCandidates;
        int* q = q_.data() + std::size_t(p) * kCandidates;
        int len = 0;
        const Sample* a = blocks_ + std::size_t(p) * samples_;
        for (int c = p + 1; c < count_; ++c) {
            if (!isFree(c)) continue;
            if (len == kCandidates) {
                if (d[len - 1] <= 0) break;  // nothing can beat a full list of zeros
                // The distance is at least the gap between the sample sums; a later
                // cell must be strictly nearer than the last listed one to get in.
                if (std::abs(sums_[p] - sums_[c]) >= d[len - 1]) continue;
            }
            const int dist = AbsDistance(a, blocks_ + std::size_t(c) * samples_, samples_);
            // c is later than every listed cell, so it goes after all listed at equal distance.
            if (len == kCandidates && dist >= d[len - 1]) continue;
            int at = len < kCandidates ? len++ : len - 1;
            while (at > 0 && d[at - 1] > dist) {
                d[at] = d[at - 1];
                q[at] = q[at - 1];
                --at;
            }
            d[at] = dist;
            q[at] = c;
        }
        begin_[p] = 0;
        end_[p] = len;
    }

    bool empty(int p) const { return begin_[p] == end_[p]; }
    int distance(int p) const { return d_[std::size_t(p) * kCandidates + begin_[p]]; }
    int partner(int p) const { return q_[std::size_t(p) * kCandidates + begin_[p]]; }
    void drop(int p) { ++begin_[p]; }

private:
    const Sample* blocks_;
    int count_, samples_;
    std::vector<int> sums_;
    std::vector<int> d_, q_;
    std::vector<int> begin_, end_;
};

// The merged block of a pair: each sample the mean of the two, rounded down.
void AverageCells(const Sample* a, const Sample* b, Sample* out, int samples) {
    for (int s = 0; s < samples; ++s) out[s] = static_cast<Sample>((int(a[s]) + int(b[s])) >> 1);
}

}  // namespace

std::vector<CellPair> PairLevel(const Sample* blocks, int count, int samples) {
    std::vector<CellPair> pairs;
    if (count < 2) return pairs;
    pairs.reserve(count / 2);

    NearestLaterCells near(blocks, count, samples);
    const auto all = [](int) { return true; };
    const int threads = TeamSize(std::int64_t(count) * (count - 1) / 2 * samples, kParallelScanSamples);
    ParallelFor(count - 1, 8, threads, [&](int first, int last) {
        for (int p = first; p < last; ++p) near.fill(p, all);
    });

    // Each free cell with a free later cell has one key in the heap: its best
    // candidate when that was last looked at. Since cells only ever get taken,
    // a cell's true best is never earlier than its key, so the smallest key whose
    // two cells are both still free is the pair the pass must take.
    std::vector<std::uint64_t> heap;
    heap.reserve(std::size_t(count) * 2);
    for (int p = 0; p < count - 1; ++p)
        if (!near.empty(p)) heap.push_back(pairKey(near.distance(p), p, near.partner(p)));
    std::make_heap(heap.begin(), heap.end(), std::greater<>());

    std::vector<char> used(count, 0);
    const auto isFree = [&](int c) { return !used[c]; };
    while (int(pairs.size()) < count / 2) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const std::uint64_t key = heap.back();
        heap.pop_back();
        const int p = int((key >> kCellBits) & kCellMask);
        const int q = int(key & kCellMask);
        if (used[p]) continue;
        if (!used[q]) {
            pairs.push_back({p, q});
            used[p] = used[q] = 1;
            continue;
        }
        while (!near.empty(p) && used[near.partner(p)]) near.drop(p);
        if (near.empty(p)) near.fill(p, isFree);
        if (!near.empty(p)) {
            heap.push_back(pairKey(near.distance(p), p, near.partner(p)));
            std::push_heap(heap.begin(), heap.end(), std::greater<>());
        }
    }
    return pairs;
}

PairReductionResult ReducePairs(const Sample* blocks, int count, int samples) {
    PairReductionResult result;
    std::vector<Sample> current(blocks, blocks + std::size_t(count) * samples);
    while (count > kPairReductionTarget) {
        std::vector<CellPair> pairs = PairLevel(current.data(), count, samples);
        const int next = count - int(pairs.size());
        std::vector<Sample> merged(std::size_t(next) * samples);
        std::vector<char> taken(count, 0);
        for (std::size_t j = 0; j < pairs.size(); ++j) {
            AverageCells(current.data() + std::size_t(pairs[j].first) * samples,
                         current.data() + std::size_t(pairs[j].second) * samples, merged.data() + j * samples, samples);
            taken[pairs[j].first] = taken[pairs[j].second] = 1;
        }
        if (next > int(pairs.size())) {  // odd count: the one cell left goes on as it is
            const int left = int(std::find(taken.begin(), taken.end(), 0) - taken.begin());
            std::copy_n(current.data() + std::size_t(left) * samples, samples,
                        merged.data() + pairs.size() * samples);
        }
        result.levels.push_back(std::move(pairs));
        current = std::move(merged);
        count = next;
    }
    result.codewords = std::move(current);
    result.codewordCount = count;
    return result;
}

bool PairReductionFits(int cells, int samples) {
    return std::int64_t(cells) * (cells - 1) / 2 * samples <= kMaxPairReductionWork;
}

int MaxPairReductionFrames(BlockKind kind) {
    const BlockGeometry& g = geometry(kind);
    int frames = 1;
    while (frames < kFrameSlots && PairReductionFits((frames + 1) * g.cellCount(), g.samples)) ++frames;
    return frames;
}

int PairProgressValue(int level, int r, int passes) {
    if (passes <= 0) return 0;
    if (level == 0) return int(std::int64_t(r) * 500 / passes) / 2 - 1;
    return int(std::int64_t(r) * 250 / passes);
}

Status RunPairReduction(Workspace& ws, BlockKind kind, PairReductionResult* result) {
    const BlockGeometry& g = geometry(kind);
    const int frames = ws.settings.trainingFrameCount();
    if (!PairReductionFits(frames * g.cellCount(), g.samples))
        return Status::failure("IPR-Iterative Pair Reduction takes at most " + std::to_string(MaxPairReductionFrames(kind)) +
                               " training frames in this block mode; lower \"Amount of Frames\" (now " +
                               std::to_string(frames) + ")");
    const TrainingBlocks cells = TrainingBlocks::extract(ws, kind);
    PairReductionResult reduced = ReducePairs(cells.data.data(), cells.count(), g.samples);
    for (int i = 0; i < reduced.codewordCount; ++i)
        storeBlockInCodebook(ws.codebook(kind), kind, i, reduced.codewords.data() + std::size_t(i) * g.samples);
    if (result) *result = std::move(reduced);
    return Status::success();
}

}  // namespace vz
