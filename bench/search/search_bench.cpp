// Encoding one 320x200 photo-like frame: one nearest-codeword search per grid
// cell against a trained-looking codebook, for each block size. The plain loop
// (at -O2 and the library's own exhaustive loop) against the fast exact search
// on one thread and on all threads, and EncodeFrame itself.
//
// The codebook is k-means over three moved, differently noisy frames of the
// same scene (as in a short video); the encoded frame is a fourth one, so the
// blocks are near codewords but not equal to them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "encoding/encode_frame.h"
#include "flat_brute_force_avx2.h"
#include "photo_frames.h"
#include "plain_loop_o2.h"
#include "search_fixtures.h"
#include "training/search/nearest_search.h"
#include "training/search/simd_impl/search_kernels.h"
#include "training/thread_team.h"
#include "workspace/workspace.h"

namespace vz {
namespace {

namespace fx = search_fixtures;

// The codebook as a flat index stores it (see flat_brute_force_avx2.h); made
// here, outside the file compiled with AVX2, so any processor can build a scene.
std::vector<std::int16_t> flatCodebook(const PackedCodebook& codebook) {
    std::vector<std::int16_t> flat(std::size_t(256) * codebook.stride(), 0);
    for (int i = 0; i < 256; ++i)
        for (int s = 0; s < codebook.samples(); ++s) flat[std::size_t(i) * codebook.stride() + s] = codebook.codeword(i)[s];
    return flat;
}

bool flatAvx2Supported() { return __builtin_cpu_supports("avx2"); }

struct Scene {
    BlockKind kind;
    std::vector<Sample> frame;
    std::vector<Sample> codebookPicture;
    PackedCodebook codebook;
    std::vector<Sample> blocks;  // the frame's grid cells, back to back
    int cells;
    std::vector<int> previousChoices;  // each cell's nearest codeword in the frame before (moved, other noise)
    std::vector<int> ownChoices;       // each cell's own nearest codeword (a settled training pass)
    std::vector<Sample> paddedBlocks;  // the cells again, each padded with zeros to the packed stride
    std::vector<std::int16_t> flat;    // the codebook as a flat index stores it
};

// `rounds` 0 gives an untrained codebook: blocks picked at random places of the
// training frames, as "Random from Image(s)" starts.
Scene makeScene(BlockKind kind, int rounds) {
    const std::vector<std::vector<Sample>> training{test::SoftShapesFrame(2, 3, 1), test::SoftShapesFrame(3, 6, 2),
                                                    test::SoftShapesFrame(4, -4, 3)};
    const auto codewords = fx::KMeansCodewords(training, kind, rounds, 1234, [](const Sample* b, int n, const PackedCodebook& cb, int* out) {
        FindNearestManyThreaded(b, n, cb, 255, out, 1);
    });
    Scene s{kind, test::SoftShapesFrame(1), fx::CodebookPicture(kind, codewords), PackedCodebook(kind), {}, geometry(kind).cellCount(), {}, {}, {}, {}};
    s.codebook.pack(s.codebookPicture);
    s.blocks = fx::GridBlocks(s.frame, kind);
    const std::vector<Sample> previous = fx::GridBlocks(test::SoftShapesFrame(5, -1, 1), kind);
    s.previousChoices.resize(s.cells);
    s.ownChoices.resize(s.cells);
    FindNearestManyThreaded(previous.data(), s.cells, s.codebook, 255, s.previousChoices.data(), 1);
    FindNearestManyThreaded(s.blocks.data(), s.cells, s.codebook, 255, s.ownChoices.data(), 1);
    s.paddedBlocks.assign(std::size_t(s.cells) * s.codebook.stride(), 0);
    for (int n = 0; n < s.cells; ++n)
        std::copy_n(s.blocks.data() + std::size_t(n) * s.codebook.samples(), s.codebook.samples(),
                    s.paddedBlocks.data() + std::size_t(n) * s.codebook.stride());
    s.flat = flatCodebook(s.codebook);
    // The figures mean nothing unless the fast search is exact here.
    for (int n = 0; n < s.cells; ++n) {
        const Sample* b = s.blocks.data() + std::size_t(n) * s.codebook.samples();
        const int expected = FindNearestExhaustive(b, s.codebook, 255);
        if (FindNearest(b, s.codebook, 255) != expected ||
            simd::ActiveSearchKernels().findNearestBruteForce(b, s.codebook.view(), 255) != expected) {
            std::fprintf(stderr, "fast search differs from the exhaustive loop at cell %d\n", n);
            std::abort();
        }
#if defined(VZ_BENCH_FLAT_AVX2)
        if (flatAvx2Supported() &&
            bench::FlatNearestAvx2(s.paddedBlocks.data() + std::size_t(n) * s.codebook.stride(), s.flat.data(),
                                   s.codebook.stride()) != expected) {
            std::fprintf(stderr, "flat brute force differs from the exhaustive loop at cell %d\n", n);
            std::abort();
        }
#endif
    }
    return s;
}

const Scene& scene(int kind) {
    static const Scene scenes[] = {makeScene(BlockKind::Char8x8, 6), makeScene(BlockKind::Block16x16, 6),
                                   makeScene(BlockKind::Sprite24x21, 6)};
    return scenes[kind];
}

const Scene& untrainedScene(int kind) {
    static const Scene scenes[] = {makeScene(BlockKind::Char8x8, 0), makeScene(BlockKind::Block16x16, 0),
                                   makeScene(BlockKind::Sprite24x21, 0)};
    return scenes[kind];
}

const char* kindLabel(int kind) {
    static const char* labels[] = {"8x8", "16x16", "24x21"};
    return labels[kind];
}

template <class Search>
void runFrames(benchmark::State& state, Search search, bool trained = true) {
    const Scene& s = trained ? scene(int(state.range(0))) : untrainedScene(int(state.range(0)));
    state.SetLabel(kindLabel(int(state.range(0))));
    std::vector<int> out(s.cells);
    for (auto _ : state) {
        search(s, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_PlainLoopO2(benchmark::State& state) {
    runFrames(state, [](const Scene& s, int* out) {
        for (int n = 0; n < s.cells; ++n)
            out[n] = bench::PlainNearestO2(s.blocks.data() + std::size_t(n) * s.codebook.samples(), s.codebook, 255);
    });
}

void BM_ExhaustiveLoop(benchmark::State& state) {
    runFrames(state, [](const Scene& s, int* out) {
        for (int n = 0; n < s.cells; ++n)
            out[n] = FindNearestExhaustive(s.blocks.data() + std::size_t(n) * s.codebook.samples(), s.codebook, 255);
    });
}

void BM_FastGenericKernel1Thread(benchmark::State& state) {
    runFrames(state, [](const Scene& s, int* out) {
        const CodebookView view = s.codebook.view();
        for (int n = 0; n < s.cells; ++n)
            out[n] = simd::GenericSearchKernels().findNearest(s.blocks.data() + std::size_t(n) * s.codebook.samples(), view, 255, -1);
    });
}

void BM_Fast1Thread(benchmark::State& state) {
    runFrames(state, [](const Scene& s, int* out) {
        FindNearestManyThreaded(s.blocks.data(), s.cells, s.codebook, 255, out, 1);
    });
}

// Each search started from a candidate: arg 1 = 0 the same cell's choice in
// the frame before, 1 the cell's own winner (what a settled training pass passes on).
void BM_Fast1ThreadStarted(benchmark::State& state) {
    const bool own = state.range(1) == 1;
    runFrames(state, [own](const Scene& s, int* out) {
        FindNearestManyThreaded(s.blocks.data(), s.cells, s.codebook, 255, out, 1,
                                own ? s.ownChoices.data() : s.previousChoices.data());
    });
}

void BM_Fast1ThreadUntrained(benchmark::State& state) {
    runFrames(
        state, [](const Scene& s, int* out) { FindNearestManyThreaded(s.blocks.data(), s.cells, s.codebook, 255, out, 1); },
        false);
}

// All 256 distances of every block with the active kernel's grouped
// arithmetic and no pruning (what a flat index does): the brute-force bound
// of this processor. The codebook does not matter.
void BM_BruteForce1Thread(benchmark::State& state) {
    runFrames(state, [](const Scene& s, int* out) {
        const auto bruteForce = simd::ActiveSearchKernels().findNearestBruteForce;
        const CodebookView view = s.codebook.view();
        for (int n = 0; n < s.cells; ++n) out[n] = bruteForce(s.blocks.data() + std::size_t(n) * s.codebook.samples(), view, 255);
    });
}

#if defined(VZ_BENCH_FLAT_AVX2)
// The same 256 distances as a flat index computes them with AVX2: codeword
// after codeword, 16-bit samples prepared beforehand, eight codewords reduced
// together, nothing skipped. The fastest brute force measured here, so the
// bound the fast search is quoted against.
void BM_FlatBruteForceAvx2(benchmark::State& state) {
    if (!flatAvx2Supported()) {
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    runFrames(state, [](const Scene& s, int* out) {
        for (int n = 0; n < s.cells; ++n)
            out[n] = bench::FlatNearestAvx2(s.paddedBlocks.data() + std::size_t(n) * s.codebook.stride(), s.flat.data(),
                                            s.codebook.stride());
    });
}

// The products alone of the same brute force (cells x 256 codewords x padded
// samples / 16 vpmaddwd) at the peak rate: the brute-force AVX2 bound.
void BM_PeakMultiplyAddsAvx2(benchmark::State& state) {
    if (!flatAvx2Supported()) {
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    const Scene& s = scene(int(state.range(0)));
    state.SetLabel(kindLabel(int(state.range(0))));
    const long long madds = (long long)s.cells * 256 * (s.codebook.stride() / 16);
    for (auto _ : state) benchmark::DoNotOptimize(bench::PeakMultiplyAddsAvx2(madds));
}
#endif

// One kernel set called directly, its pruned search and its brute-force form.
// Registered (in main) for the AVX-512 set and, beside it, the AVX2 one, only
// where the processor has AVX-512: there the rows above run the AVX-512 kernel
// (the active set), and these give the two side by side.
void fastKernel1Thread(benchmark::State& state, const simd::SearchKernels* kernels) {
    runFrames(state, [kernels](const Scene& s, int* out) {
        const CodebookView view = s.codebook.view();
        for (int n = 0; n < s.cells; ++n)
            out[n] = kernels->findNearest(s.blocks.data() + std::size_t(n) * s.codebook.samples(), view, 255, -1);
    });
}

void bruteForceKernel1Thread(benchmark::State& state, const simd::SearchKernels* kernels) {
    runFrames(state, [kernels](const Scene& s, int* out) {
        const CodebookView view = s.codebook.view();
        for (int n = 0; n < s.cells; ++n)
            out[n] = kernels->findNearestBruteForce(s.blocks.data() + std::size_t(n) * s.codebook.samples(), view, 255);
    });
}

// A smaller "Codebook amount": the search skips codewords above the limit.
void BM_Fast1ThreadLimit(benchmark::State& state) {
    const int limit = int(state.range(1));
    runFrames(state, [limit](const Scene& s, int* out) {
        FindNearestManyThreaded(s.blocks.data(), s.cells, s.codebook, limit, out, 1);
    });
}

void BM_FastAllThreads(benchmark::State& state) {
    runFrames(state, [](const Scene& s, int* out) {
        FindNearestManyThreaded(s.blocks.data(), s.cells, s.codebook, 255, out, 0);
    });
}

// A forced thread count on the library's workers (FindNearestMany itself picks
// fewer for one frame): the scaling that the thread policy chooses from.
void BM_FastThreads(benchmark::State& state) {
    const int threads = int(state.range(1));
    runFrames(state, [threads](const Scene& s, int* out) {
        const Sample* blocks = s.blocks.data();
        const int samples = s.codebook.samples();
        ParallelFor(s.cells, 8, threads, [&](int begin, int end) {
            for (int n = begin; n < end; ++n) out[n] = FindNearest(blocks + std::size_t(n) * samples, s.codebook, 255);
        });
    });
}

// One search pass of training over 16 frames (16 x the cells of one frame) on
// a forced number of threads: the work that threads are for.
void BM_SearchSixteenFrames(benchmark::State& state) {
    const Scene& s = scene(int(state.range(0)));
    state.SetLabel(kindLabel(int(state.range(0))));
    constexpr int kFrames = 16;
    std::vector<Sample> blocks;
    for (int f = 0; f < kFrames; ++f) blocks.insert(blocks.end(), s.blocks.begin(), s.blocks.end());
    std::vector<int> out(std::size_t(s.cells) * kFrames);
    ForceThreads(int(state.range(1)));
    for (auto _ : state) {
        FindNearestMany(blocks.data(), s.cells * kFrames, s.codebook, 255, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    ForceThreads(0);
}

// The sequential clustering pass: search, then move the chosen codeword halfway
// to the block, cell after cell (the codebook is restored outside the timing).
void BM_SearchAndUpdatePass(benchmark::State& state) {
    const Scene& s = scene(int(state.range(0)));
    state.SetLabel(kindLabel(int(state.range(0))));
    PackedCodebook cb = s.codebook;
    std::vector<Sample> moved(cb.samples());
    for (auto _ : state) {
        state.PauseTiming();
        cb = s.codebook;
        state.ResumeTiming();
        for (int n = 0; n < s.cells; ++n) {
            const Sample* b = s.blocks.data() + std::size_t(n) * cb.samples();
            const int i = FindNearest(b, cb, 255);
            for (int k = 0; k < cb.samples(); ++k) moved[k] = Sample((cb.codeword(i)[k] + b[k]) >> 1);
            cb.update(i, moved.data());
        }
        benchmark::ClobberMemory();
    }
}

// Rebuilding the search cache from the codebook picture, as every encode does.
void BM_PackCodebook(benchmark::State& state) {
    const Scene& s = scene(int(state.range(0)));
    state.SetLabel(kindLabel(int(state.range(0))));
    PackedCodebook cb(s.kind);
    for (auto _ : state) {
        cb.pack(s.codebookPicture);
        benchmark::DoNotOptimize(cb.bySum());
    }
}

// EncodeFrame on a Workspace: extraction, search, painting, zeroing.
void encodeFrame(benchmark::State& state, int threads) {
    const Scene& s = scene(int(state.range(0)));
    state.SetLabel(kindLabel(int(state.range(0))));
    static Workspace ws;  // 16 MB of frames: build once
    std::copy(s.frame.begin(), s.frame.end(), ws.frame(1));
    ws.settings.SourceFrame = 1;
    ws.settings.CodebookLimit = 255;
    ws.codebook(s.kind) = s.codebookPicture;
    SetMaxThreads(threads);
    for (auto _ : state) {
        EncodeFrame(ws, s.kind);
        benchmark::DoNotOptimize(ws.DestImage.data());
    }
    SetMaxThreads(0);
}

void BM_EncodeFrame1Thread(benchmark::State& state) { encodeFrame(state, 1); }
void BM_EncodeFrameAllThreads(benchmark::State& state) { encodeFrame(state, 0); }

// Shared machines disturb single runs; with --benchmark_repetitions the "min"
// row is the figure least disturbed by other load.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

#define VZ_EACH_KIND(bm) \
    BENCHMARK(bm)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest)
VZ_EACH_KIND(BM_PlainLoopO2);
VZ_EACH_KIND(BM_ExhaustiveLoop);
VZ_EACH_KIND(BM_FastGenericKernel1Thread);
VZ_EACH_KIND(BM_Fast1Thread);
BENCHMARK(BM_Fast1ThreadStarted)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
VZ_EACH_KIND(BM_Fast1ThreadUntrained);
VZ_EACH_KIND(BM_BruteForce1Thread);
#if defined(VZ_BENCH_FLAT_AVX2)
VZ_EACH_KIND(BM_FlatBruteForceAvx2);
VZ_EACH_KIND(BM_PeakMultiplyAddsAvx2);
#endif
BENCHMARK(BM_Fast1ThreadLimit)
    ->ArgsProduct({{0, 1, 2}, {16, 64, 128}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
VZ_EACH_KIND(BM_FastAllThreads);
BENCHMARK(BM_FastThreads)
    ->ArgsProduct({{0, 1, 2}, {2, 3, 4, 8, 15}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_SearchSixteenFrames)
    ->ArgsProduct({{0, 1, 2}, {1, 2, 4}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
VZ_EACH_KIND(BM_SearchAndUpdatePass);
VZ_EACH_KIND(BM_PackCodebook);
VZ_EACH_KIND(BM_EncodeFrame1Thread);
VZ_EACH_KIND(BM_EncodeFrameAllThreads);

// The per-kernel rows (names BM_FastKernel1Thread/avx512/<kind> and so on).
void registerKernelRows() {
    const simd::SearchKernels* avx512 = simd::Avx512SearchKernels();
    if (!avx512) return;
    for (const simd::SearchKernels* kernels : {simd::Avx2SearchKernels(), avx512}) {
        const std::string name = kernels->name;
        benchmark::RegisterBenchmark(("BM_FastKernel1Thread/" + name).c_str(), fastKernel1Thread, kernels)
            ->DenseRange(0, 2)
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", fastest);
        benchmark::RegisterBenchmark(("BM_BruteForceKernel1Thread/" + name).c_str(), bruteForceKernel1Thread, kernels)
            ->DenseRange(0, 2)
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", fastest);
    }
}

}  // namespace
}  // namespace vz

int main(int argc, char** argv) {
    vz::registerKernelRows();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
