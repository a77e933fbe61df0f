#include "training/pair_reduction.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>

#include "training/block_metrics.h"
#include "training/block_ops.h"
#include "training/thread_team.h"
#include "training/training_blocks.h"

namespace vz {
namespace {

// Each cell remembers its few nearest later cells; only when all of them have
// been taken does it search the free later cells again.
constexpr int kCandidates = 4;

// Cell samples per thread below which the first candidate search is faster
// than starting threads (one frame of 8x8 cells is 64,000).
constexpr std::int64_t kParallelScanSamples = std::int64_t(1) << 18;

// Heap key ordering pairs by (distance, first, second).
constexpr int kCellBits = 21;
constexpr std::uint64_t kCellMask = (std::uint64_t(1) << kCellBits) - 1;
std::uint64_t pairKey(int d, int p, int q) {
    return (std::uint64_t(d) << (2 * kCellBits)) | (std::uint64_t(p) << kCellBits) | std::uint64_t(q);
}

// Each cell's nearest free later cells, found by walking the cells in order of
// their sample sums outwards from its own: the distance of two cells is at
// least the gap between their sums, so once the gap passes the farthest cell
// listed, no cell beyond can get in. (Sharper bounds from sums of parts of the
// cells prune little here: the distances of similar cells are mostly grain,
// which such sums average away.)

// Sum of absolute differences of two 8x8 cells (packed SAD where the processor has it).
inline int AbsDistance64(const Sample* a, const Sample* b) {
#if defined(__SSE2__)
    __m128i total = _mm_setzero_si128();
    for (int k = 0; k < 64; k += 16)
        total = _mm_add_epi64(total, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)),
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k))));
    return _mm_cvtsi128_si32(total) + _mm_extract_epi16(total, 4);
#else
    return AbsDistance(a, b, 64);
#endif
}

class NearestLaterCells {
public:
    NearestLaterCells(const Sample* blocks, int count, int samples, int stride)
        : count_(count), places_(count), samples_(samples), stride_(stride), used_(count, 0), position_(count),
          sortedCell_(count), sortedSum_(count),
          sortedUsed_(count, 0), sortedBlocks_(std::size_t(count) * samples), d_(std::size_t(count) * kCandidates),
          q_(std::size_t(count) * kCandidates), begin_(count, 0), end_(count, 0) {
        std::vector<std::int64_t> order(count);  // (sum, cell) as one number
        for (int c = 0; c < count; ++c)
            order[c] = std::int64_t(SampleSum(blocks + std::size_t(c) * samples, samples)) << kCellBits | c;
        std::sort(order.begin(), order.end());
        for (int k = 0; k < count; ++k) {
            const int c = int(order[k] & std::int64_t(kCellMask));
            sortedCell_[k] = c;
            sortedSum_[k] = int(order[k] >> kCellBits);
            position_[c] = k;
            std::copy_n(blocks + std::size_t(c) * samples, samples, sortedBlocks_.data() + std::size_t(k) * samples);
        }
    }

    bool isFree(int c) const { return !used_[c]; }
    // fill() for the cell at place k of the sum order (the last cell has nothing later).
    void fillAt(int k) {
        if (sortedCell_[k] < count_ - 1) fill(sortedCell_[k]);
    }
    void markUsed(int c) {
        used_[c] = 1;
        sortedUsed_[position_[c]] = 1;
        // Once half the places hold taken cells, the walks would mostly step
        // over them: the sum order is rebuilt from the free cells alone.
        if (2 * ++usedPlaces_ > places_) compact();
    }

    // Candidates of p among the free later cells: the kCandidates smallest by
    // (distance, cell), in that order. Safe to run for several cells at once
    // while nothing is marked used.
    void fill(int p) {
        if (samples_ == 64) return fillWith<64>(p);  // 8x8 cells: the distance unrolled
        fillWith<0>(p);
    }

    bool empty(int p) const { return begin_[p] == end_[p]; }
    int distance(int p) const { return d_[std::size_t(p) * kCandidates + begin_[p]]; }
    int partner(int p) const { return q_[std::size_t(p) * kCandidates + begin_[p]]; }
    void drop(int p) { ++begin_[p]; }

private:
    template <int kFixedSamples>
    void fillWith(int p) {
        const int samples = kFixedSamples ? kFixedSamples : samples_;
        int* d = d_.data() + std::size_t(p) * kCandidates;
        int* q = q_.data() + std::size_t(p) * kCandidates;
        int len = 0;
        const int at = position_[p];
        const int sum = sortedSum_[at];
        const Sample* a = sortedBlocks_.data() + std::size_t(at) * samples;
        // The cells `stride` apart from p (the same place in the next frames)
        // are likely near it: measured first, they narrow the walk from the start.
        const int hints = stride_ > 0 ? std::min(kCandidates, (count_ - 1 - p) / stride_) : 0;
        // Offers cell c at sort place k; a cell listed already (a hint met again) stays once.
        const auto offer = [&](int k) {
            const int c = sortedCell_[k];
            const Sample* b = sortedBlocks_.data() + std::size_t(k) * samples;
            const int dist = kFixedSamples == 64 ? AbsDistance64(a, b) : AbsDistance(a, b, samples);
            if (len == kCandidates && (dist > d[len - 1] || (dist == d[len - 1] && c > q[len - 1]))) return;
            for (int j = 0; j < len; ++j)
                if (q[j] == c) return;
            int slot = len < kCandidates ? len++ : len - 1;
            while (slot > 0 && (d[slot - 1] > dist || (d[slot - 1] == dist && q[slot - 1] > c))) {
                d[slot] = d[slot - 1];
                q[slot] = q[slot - 1];
                --slot;
            }
            d[slot] = dist;
            q[slot] = c;
        };
        const auto wanted = [&](int k) { return int(sortedCell_[k] > p) & int(!sortedUsed_[k]); };
        for (int j = 1; j <= hints; ++j)
            if (isFree(p + j * stride_)) offer(position_[p + j * stride_]);
        // The walk goes in runs: first the places up to the stop are listed,
        // keeping the free later cells (no branch on that, as likely as not),
        // then only those are measured. A stop found at the start of a run is
        // never early; the offers themselves decide exactly.
        constexpr int kRun = 64;
        int run[kRun];
        // Upwards (sum, cell) rise together, so the walk stops at the first
        // cell beyond the last listed (distance >= sum gap).
        for (int k = at + 1; k < places_;) {
            if (len < kCandidates) {
                if (wanted(k)) offer(k);
                ++k;
                continue;
            }
            const int limit = d[len - 1], last = q[len - 1];
            const int end = std::min(places_, k + kRun);
            int n = 0, j = k;
            for (; j < end; ++j) {
                const int gap = sortedSum_[j] - sum;
                if (gap > limit || (gap == limit && sortedCell_[j] > last)) break;
                run[n] = j;
                n += wanted(j);
            }
            for (int i = 0; i < n; ++i) offer(run[i]);
            if (j < end) break;
            k = end;
        }
        // Downwards the cells with p's own sum all come before p: skipped.
        const int below = int(std::lower_bound(sortedSum_.begin(), sortedSum_.begin() + at, sum) - sortedSum_.begin());
        for (int k = below - 1; k >= 0;) {
            if (len < kCandidates) {
                if (wanted(k)) offer(k);
                --k;
                continue;
            }
            const int limit = d[len - 1];
            const int end = std::max(-1, k - kRun);
            int n = 0, j = k;
            for (; j > end; --j) {
                if (sum - sortedSum_[j] > limit) break;
                run[n] = j;
                n += wanted(j);
            }
            for (int i = 0; i < n; ++i) offer(run[i]);
            if (j > end) break;
            k = end;
        }
        begin_[p] = 0;
        end_[p] = len;
    }

    void compact() {
        int kept = 0;
        for (int k = 0; k < places_; ++k) {
            if (sortedUsed_[k]) continue;
            const int c = sortedCell_[k];
            sortedCell_[kept] = c;
            sortedSum_[kept] = sortedSum_[k];
            sortedUsed_[kept] = 0;
            if (kept != k)
                std::copy_n(sortedBlocks_.data() + std::size_t(k) * samples_, samples_,
                            sortedBlocks_.data() + std::size_t(kept) * samples_);
            position_[c] = kept++;
        }
        places_ = kept;
        usedPlaces_ = 0;
    }

    int count_;             // cells
    int places_;            // places of the sum order in use: the free cells, and taken ones since the last compact()
    int usedPlaces_ = 0;    // taken cells among them
    int samples_;
    int stride_;                     // cells per frame where the cells are frames' grids, else 0
    std::vector<char> used_;         // taken cells, by cell
    std::vector<int> position_;      // place of each free cell in sum order
    std::vector<int> sortedCell_;    // cells by (sum, cell)
    std::vector<int> sortedSum_;
    std::vector<char> sortedUsed_;   // taken cells, in that order
    std::vector<Sample> sortedBlocks_;  // the cells' samples in that order, read in sequence by the walk
    std::vector<int> d_, q_;
    std::vector<int> begin_, end_;
};

// The merged block of a pair: each sample the mean of the two, rounded down.
void AverageCells(const Sample* a, const Sample* b, Sample* out, int samples) {
    for (int s = 0; s < samples; ++s) out[s] = static_cast<Sample>((int(a[s]) + int(b[s])) >> 1);
}

}  // namespace

std::vector<CellPair> PairLevel(const Sample* blocks, int count, int samples, int cellsPerFrame) {
    std::vector<CellPair> pairs;
    if (count < 2) return pairs;
    pairs.reserve(count / 2);

    NearestLaterCells near(blocks, count, samples, cellsPerFrame);
    const int threads = TeamSize(std::int64_t(count) * samples, kParallelScanSamples);
    // In sum order, so that one fill finds the cells the last one read still in the cache.
    ParallelFor(count, 8, threads, [&](int first, int last) {
        for (int k = first; k < last; ++k) near.fillAt(k);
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

    while (int(pairs.size()) < count / 2) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const std::uint64_t key = heap.back();
        heap.pop_back();
        const int p = int((key >> kCellBits) & kCellMask);
        const int q = int(key & kCellMask);
        if (!near.isFree(p)) continue;
        if (near.isFree(q)) {
            pairs.push_back({p, q});
            near.markUsed(p);
            near.markUsed(q);
            continue;
        }
        while (!near.empty(p) && !near.isFree(near.partner(p))) near.drop(p);
        if (near.empty(p)) near.fill(p);
        if (!near.empty(p)) {
            heap.push_back(pairKey(near.distance(p), p, near.partner(p)));
            std::push_heap(heap.begin(), heap.end(), std::greater<>());
        }
    }
    return pairs;
}

PairReductionResult ReducePairs(const Sample* blocks, int count, int samples, int cellsPerFrame) {
    PairReductionResult result;
    std::vector<Sample> current(blocks, blocks + std::size_t(count) * samples);
    while (count > kPairReductionTarget) {
        std::vector<CellPair> pairs = PairLevel(current.data(), count, samples, result.levels.empty() ? cellsPerFrame : 0);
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

bool PairReductionFits(int cells, int samples) { return std::int64_t(cells) * samples <= kMaxPairReductionSamples; }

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

Status RunPairReduction(Workspace& ws, BlockKind kind, int frames, PairReductionResult* result) {
    const BlockGeometry& g = geometry(kind);
    if (!PairReductionFits(frames * g.cellCount(), g.samples))
        return Status::failure("IPR-Iterative Pair Reduction takes at most " + std::to_string(MaxPairReductionFrames(kind)) +
                               " training frames in this block mode; lower \"Amount of Frames\" (now " +
                               std::to_string(frames) + ")");
    const TrainingBlocks cells = TrainingBlocks::extract(ws, kind, frames);
    PairReductionResult reduced = ReducePairs(cells.data.data(), cells.count(), g.samples, g.cellCount());
    for (int i = 0; i < reduced.codewordCount; ++i)
        storeBlockInCodebook(ws.codebook(kind), kind, i, reduced.codewords.data() + std::size_t(i) * g.samples);
    if (result) *result = std::move(reduced);
    return Status::success();
}

}  // namespace vz
