// Training speed: "Process" per initial method and clustering pass, pair
// reduction, and hoard training over many frames, each beside its plain form.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/application.h"
#include "app/commands/process.h"
#include "photo_frames.h"
#include "training/clustering.h"
#include "training/initial_codebook.h"
#include "training/pair_reduction.h"
#include "training/reference_forms.h"
#include "training/thread_team.h"
#include "training/training_blocks.h"

namespace vz {
namespace {

std::unique_ptr<Workspace> photoWorkspace(int frames) {
    auto ws = std::make_unique<Workspace>();
    test::FillGrainyDiscsFrames(*ws, frames);
    ws->settings.FrameCount = frames;
    ws->settings.SourceLoaded = 1;
    return ws;
}

// "Process" on one 320x200 frame, 16 iterations, 8x8: args are InitMethod, ClusteringMethod.
void BM_Process(benchmark::State& state) {
    auto ws = photoWorkspace(1);
    ws->settings.InitMethod = InitMethod(state.range(0));
    ws->settings.ClusteringMethod = ClusteringMethod(state.range(1));
    const std::vector<Sample> startBook = ws->codebook(BlockKind::Char8x8);
    NullDisplay display;
    Application app(*ws, display);
    for (auto _ : state) {
        state.PauseTiming();
        ws->codebook(BlockKind::Char8x8) = startBook;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Process(app));
    }
}
BENCHMARK(BM_Process)
    ->ArgNames({"init", "clustering"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same run with the plain forms: exhaustive search, stored hoard members.
void BM_ProcessPlainExtractHoard(benchmark::State& state) {
    auto ws = photoWorkspace(1);
    for (auto _ : state) {
        reference::CreateExtractedCodebook(*ws, BlockKind::Char8x8);
        for (int i = 0; i < 16; ++i) reference::HoardPass(*ws, BlockKind::Char8x8);
        benchmark::DoNotOptimize(ws->codebook(BlockKind::Char8x8).data());
    }
}
BENCHMARK(BM_ProcessPlainExtractHoard)->Unit(benchmark::kMillisecond);

void BM_ProcessPlainExtractCentroid(benchmark::State& state) {
    auto ws = photoWorkspace(1);
    for (auto _ : state) {
        reference::CreateExtractedCodebook(*ws, BlockKind::Char8x8);
        for (int i = 0; i < 16; ++i) reference::DirectCentroidPass(*ws, BlockKind::Char8x8);
        benchmark::DoNotOptimize(ws->codebook(BlockKind::Char8x8).data());
    }
}
BENCHMARK(BM_ProcessPlainExtractCentroid)->Unit(benchmark::kMillisecond);

// Pair reduction of one 8x8 frame (1000 cells, two levels), and of several frames.
void BM_PairReduction(benchmark::State& state) {
    auto ws = photoWorkspace(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(RunPairReduction(*ws, BlockKind::Char8x8, ws->settings.trainingFrameCount()));
}
BENCHMARK(BM_PairReduction)->ArgName("frames")->Arg(1)->Arg(4)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// A whole clip (255 frames, 255,000 cells) on a given number of threads,
// whatever the load.
void BM_PairReductionClip(benchmark::State& state) {
    auto ws = photoWorkspace(int(state.range(0)));
    ForceThreads(int(state.range(1)));
    for (auto _ : state) benchmark::DoNotOptimize(RunPairReduction(*ws, BlockKind::Char8x8, ws->settings.trainingFrameCount()));
    ForceThreads(0);
}
BENCHMARK(BM_PairReductionClip)
    ->ArgNames({"frames", "threads"})
    ->Args({255, 1})
    ->Args({255, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Plain pair reduction of one frame with the distance table built once.
void BM_PairReductionPlainKeptDistances(benchmark::State& state) {
    auto ws = photoWorkspace(1);
    const TrainingBlocks cells = TrainingBlocks::extract(*ws, BlockKind::Char8x8, ws->settings.trainingFrameCount());
    for (auto _ : state) benchmark::DoNotOptimize(reference::ReducePairs(cells.data.data(), 1000, 64, true));
}
BENCHMARK(BM_PairReductionPlainKeptDistances)->Unit(benchmark::kMillisecond);

// Plain first level recomputing every distance in every pass, on a cut-down
// cell count as well as on the full 1000 cells of one frame.
void BM_PairLevelPlainRecomputed(benchmark::State& state) {
    auto ws = photoWorkspace(1);
    const TrainingBlocks cells = TrainingBlocks::extract(*ws, BlockKind::Char8x8, ws->settings.trainingFrameCount());
    const int count = int(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(reference::PairLevel(cells.data.data(), count, 64, false));
}
BENCHMARK(BM_PairLevelPlainRecomputed)->ArgName("cells")->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PairLevelFast(benchmark::State& state) {
    auto ws = photoWorkspace(1);
    const TrainingBlocks cells = TrainingBlocks::extract(*ws, BlockKind::Char8x8, ws->settings.trainingFrameCount());
    const int count = int(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(PairLevel(cells.data.data(), count, 64));
}
BENCHMARK(BM_PairLevelFast)->ArgName("cells")->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

// 16 clustering passes over one frame from an extracted codebook, each search
// started (arg 1) or not (arg 0) from the block's choice in the last pass:
// args are block kind, ClusteringMethod, started.
void BM_ClusteringPasses(benchmark::State& state) {
    const auto kind = static_cast<BlockKind>(state.range(0));
    auto ws = photoWorkspace(1);
    CreateExtractedCodebook(*ws, kind, ws->settings.trainingFrameCount());
    const std::vector<Sample> startBook = ws->codebook(kind);
    const TrainingBlocks blocks = TrainingBlocks::extract(*ws, kind, ws->settings.trainingFrameCount());
    const bool hoard = state.range(1) == int(ClusteringMethod::HoardAndMerge);
    for (auto _ : state) {
        ws->codebook(kind) = startBook;
        std::vector<int> choices;
        std::vector<int>* carried = state.range(2) ? &choices : nullptr;
        for (int i = 0; i < 16; ++i) {
            if (hoard) HoardPass(*ws, kind, blocks, carried);
            else DirectCentroidPass(*ws, kind, blocks, carried);
        }
    }
}
BENCHMARK(BM_ClusteringPasses)
    ->ArgNames({"kind", "clustering", "started"})
    ->ArgsProduct({{int(BlockKind::Char8x8), int(BlockKind::Block16x16), int(BlockKind::Sprite24x21)},
                   {int(ClusteringMethod::DirectCentroid), int(ClusteringMethod::HoardAndMerge)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Hoard training over many frames: extract-and-prune start, 16 hoard passes.
void BM_HoardTraining(benchmark::State& state) {
    auto ws = photoWorkspace(int(state.range(0)));
    ws->settings.InitMethod = InitMethod::Extract;
    ws->settings.ClusteringMethod = ClusteringMethod::HoardAndMerge;
    NullDisplay display;
    Application app(*ws, display);
    for (auto _ : state) benchmark::DoNotOptimize(Process(app));
}
BENCHMARK(BM_HoardTraining)->ArgName("frames")->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond);

// One plain hoard pass over the same frames (a plain 16-pass run takes 16 times as long).
void BM_HoardPassPlain(benchmark::State& state) {
    auto ws = photoWorkspace(int(state.range(0)));
    CreateExtractedCodebook(*ws, BlockKind::Char8x8, ws->settings.trainingFrameCount());
    for (auto _ : state) reference::HoardPass(*ws, BlockKind::Char8x8);
}
BENCHMARK(BM_HoardPassPlain)->ArgName("frames")->Arg(255)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vz

BENCHMARK_MAIN();
