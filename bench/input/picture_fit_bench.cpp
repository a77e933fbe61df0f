// A large photo loaded and fitted into the 320x200 frame, grey and colour, as
// "Open Bitmap" does with --fit contain or cover; on one thread and on the
// team (the planes' filters and scaling spread over threads).
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "fixtures.h"
#include "input/picture_fit.h"
#include "training/thread_team.h"

namespace {

using namespace vz;
using namespace vz::test;

// One JPEG per size, written once into the benchmark's own folder.
const std::filesystem::path& photo(int width, int height) {
    static TempDir dir;
    static std::map<std::pair<int, int>, std::filesystem::path> files;
    auto [it, made] = files.try_emplace({width, height});
    if (made) it->second = dir.file(std::to_string(width) + "x" + std::to_string(height) + ".jpg",
                                    MakeJpeg(ColourPhotoLike(width, height, 1)));
    return it->second;
}

void fitLoop(benchmark::State& state, FitKind fit) {
    const auto& file = photo(int(state.range(0)), int(state.range(1)));
    ForceThreads(int(state.range(2)));
    for (auto _ : state) {
        Picture grey(320, 200), colour;
        PictureArea covered;
        const Status s = LoadFittedPicture(file, fit, grey, &covered, &colour);
        if (!s) state.SkipWithError(s.message.c_str());
        benchmark::DoNotOptimize(colour.pixels().data());
    }
    ForceThreads(0);
}

void BM_Cover(benchmark::State& s) { fitLoop(s, FitKind::Cover); }
void BM_Contain(benchmark::State& s) { fitLoop(s, FitKind::Contain); }

// width, height, threads
void sizes(benchmark::internal::Benchmark* b) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{5120, 2880}})
        for (int threads : {1, 4}) b->Args({w, h, threads});
    b->ArgNames({"w", "h", "threads"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Cover)->Apply(sizes);
BENCHMARK(BM_Contain)->Apply(sizes);
BENCHMARK_MAIN();
