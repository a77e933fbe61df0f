// Frames of a fixed generated camera pan that the animation player holds, and
// the time the save takes to find out. The figure is the "frames" counter.
#include <benchmark/benchmark.h>

#include <memory>

#include "c64/prg/animation_program.h"
#include "c64/prg/frame_codes.h"
#include "photo_frames.h"
#include "prg_test_support.h"

namespace {

using namespace vz;

std::vector<c64::ScreenBytes> pan(int frames, int pixelsPerFrame) {
    auto ws = std::make_unique<Workspace>();
    prgtest::FillCodebook(*ws, 21);
    test::FillPanningFrames(*ws, 1, frames, pixelsPerFrame);
    ws->settings.SourceFrame = 1;
    ws->settings.SourceFrameOffset = 0;
    ws->settings.FrameCount = frames;
    return c64::EncodeTrainingFrameCodes(*ws, frames);
}

// Arguments: pixels the camera moves per frame, frames per second.
void BM_PanFramesThatFit(benchmark::State& state) {
    const int pixels = static_cast<int>(state.range(0)), fps = static_cast<int>(state.range(1));
    static std::map<int, std::vector<c64::ScreenBytes>> cache;
    auto& screens = cache[pixels];
    if (screens.empty()) screens = pan(255, pixels);
    const std::array<std::uint8_t, 2048> charset{};
    c64::AnimationProgram p;
    for (auto _ : state) {
        p = c64::BuildAnimationProgram(charset, screens, fps, c64::CharacterMode::Multicolour);
        benchmark::DoNotOptimize(p.framesThatFit);
    }
    state.counters["frames"] = p.framesThatFit;
    // At the count that fits: is every picture in time, and how is it stored.
    const std::vector<c64::ScreenBytes> fitting(screens.begin(), screens.begin() + p.framesThatFit);
    const auto f = c64::BuildAnimationProgram(charset, fitting, fps, c64::CharacterMode::Multicolour);
    state.counters["late"] = static_cast<double>(f.lateFrames.size());
    state.counters["record_step"] = f.recordStep;
    state.counters["bytes_per_frame"] = static_cast<double>(f.file.size()) / p.framesThatFit;
}
BENCHMARK(BM_PanFramesThatFit)->Args({2, 25})->Args({3, 25})->Args({2, 50})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
