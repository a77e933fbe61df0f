// Speed and memory of the "Best look": one 320x200 picture on one core, and
// the 255 training frames of an animation on two.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <random>

#include "c64/c64_conversion.h"
#include "look/look_conversion.h"
#include "c64/prg/frame_codes.h"
#include "training/thread_team.h"
#include "workspace/workspace.h"

namespace {

using namespace vz;

// Photo-like frames: gradients, a moving disc, stripes and noise.
void fill(Workspace& ws, int frames) {
    std::mt19937 rng(11);
    for (int f = 0; f < frames; ++f) {
        Sample* p = ws.frame(1 + f);
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x) {
                int v = x * 180 / 320 + y / 3;
                const int cx = 100 + f, cy = 100;
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 50 * 50) v = 230 - (x - cx);
                if (y > 160 && ((x + f) / 4) % 2) v = 40;
                v += int(rng() % 21) - 10;
                p[y * kFrameWidth + x] = static_cast<Sample>(std::clamp(v, 0, 255));
            }
    }
    ws.settings.SourceLoaded = 1;
}

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// One 320x200 picture in a preset, on `threads` cores.
void presetPicture(benchmark::State& state, LookPreset preset, int threads = 1) {
    vz::ForceThreads(threads);
    auto ws = std::make_unique<Workspace>();
    fill(*ws, 1);
    ws->settings.look = lookOfPreset(preset);
    C64ScreenInputs in;
    std::copy_n(ws->sourceFrame(), kFrameSamples, in.source.begin());
    in.latest.look = ws->settings.look;
    look::ComputeC64Screen(in, DitherMatrices::of(*ws));  // the blue-noise mask is made once, before timing
    for (auto _ : state) {
        const C64Screen screen = look::ComputeC64Screen(in, DitherMatrices::of(*ws));
        benchmark::DoNotOptimize(screen.view.data());
    }
    state.counters["peak_MB"] = peakMegabytes();
}

void BestLookPicture(benchmark::State& state) { presetPicture(state, LookPreset::Best); }
BENCHMARK(BestLookPicture)->Unit(benchmark::kMillisecond);
// The same on four cores: the training shares one picture's cells.
void BestLookPictureFourThreads(benchmark::State& state) { presetPicture(state, LookPreset::Best, 4); }
BENCHMARK(BestLookPictureFourThreads)->Unit(benchmark::kMillisecond);

// The four-grey preset: the same, and the greys chosen for the picture first.
void BestGreysPicture(benchmark::State& state) { presetPicture(state, LookPreset::BestGreys); }
BENCHMARK(BestGreysPicture)->Unit(benchmark::kMillisecond);

void BestLookAnimation(benchmark::State& state) {
    const int frames = int(state.range(0));
    vz::ForceThreads(2);
    auto ws = std::make_unique<Workspace>();
    fill(*ws, frames);
    ws->settings.FrameCount = frames;
    ws->settings.look = lookOfPreset(LookPreset::Best);
    for (auto _ : state) {
        const look::Animation a = look::AnimationOf(*ws, C64Screen{}, {});
        benchmark::DoNotOptimize(a.screens.data());
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BestLookAnimation)->Arg(255)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
