// Time per imported frame: reading, decoding and RGB conversion alone, and the
// whole command (grey pass, capture, source view) for a full 255-frame import.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>
#include <filesystem>

#include "app/application.h"
#include "app/commands/open_video.h"
#include "input/video_reader.h"
#include "temp_folder.h"
#include "video_fixture.h"

namespace vz {
namespace {

struct Clip {
    const char* name;
    test::VideoFixture fixture;
};

const Clip kClips[] = {
    {"avi_rawvideo_320x200", {.width = 320, .height = 200}},
    {"avi_mjpeg_320x200", {.codec = "mjpeg", .pixelFormat = AV_PIX_FMT_YUVJ420P}},
    {"mp4_mpeg4_640x480", {.container = "mp4", .codec = "mpeg4", .pixelFormat = AV_PIX_FMT_YUV420P, .width = 640, .height = 480}},
};

// Each clip is written once per run, into a folder of this run's own (two
// runs at once never share a half-written clip), removed when the run ends.
const test::TempFolder& RunFolder() {
    static const test::TempFolder folder;
    return folder;
}

std::filesystem::path ClipFile(int index, int frames) {
    const Clip& c = kClips[index];
    const auto file = RunFolder() / ("vz_video_bench_" + std::string(c.name) + "_" + std::to_string(frames) + "." +
                                c.fixture.container);
    if (!std::filesystem::exists(file)) {
        test::WriteVideo(file, c.fixture, frames, [](AVFrame& f, int i) {
            for (int p = 0; p < 4 && f.data[p]; ++p) {
                const bool halfHeight = p > 0 && (f.format == AV_PIX_FMT_YUV420P || f.format == AV_PIX_FMT_YUVJ420P);
                const int rows = halfHeight ? f.height / 2 : f.height;
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < f.linesize[p]; ++x) f.data[p][y * f.linesize[p] + x] = std::uint8_t(x + y + 7 * i);
            }
        });
    }
    return file;
}

void BM_ReaderFrames(benchmark::State& state) {
    const auto file = ClipFile(int(state.range(0)), 64);
    state.SetLabel(kClips[state.range(0)].name);
    std::int64_t frames = 0;
    for (auto _ : state) {
        VideoReader reader;
        if (!reader.open(file)) state.SkipWithError("open failed");
        Picture out;
        for (VideoReader::Step s; (s = reader.next(out, kFrameWidth, kFrameHeight)) == VideoReader::Step::Frame ||
                                  s == VideoReader::Step::Skipped;)
            ++frames;
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_ReaderFrames)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Frames at the reader's size limit: only their top-left part is converted,
// so time and memory go to decoding. Peak memory of the whole process is
// reported as a counter (MB).
void BM_ReaderLargestFrames(benchmark::State& state) {
    const test::VideoFixture fixture{.codec = "ffv1", .pixelFormat = AV_PIX_FMT_YUV420P, .width = VideoReader::kMaxFrameSide,
                                     .height = VideoReader::kMaxFrameSide};
    const auto file = RunFolder() / "vz_video_bench_ffv1_8192x8192_4.avi";
    if (!std::filesystem::exists(file))
        test::WriteVideo(file, fixture, 4, [](AVFrame& f, int i) {
            for (int p = 0; p < 3; ++p) {
                const int rows = p ? f.height / 2 : f.height;
                for (int y = 0; y < rows; ++y) std::memset(f.data[p] + y * f.linesize[p], 60 + 40 * i + p, f.linesize[p]);
            }
        });
    std::int64_t frames = 0;
    for (auto _ : state) {
        VideoReader reader;
        if (!reader.open(file)) state.SkipWithError("open failed");
        Picture out;
        while (reader.next(out, kFrameWidth, kFrameHeight) == VideoReader::Step::Frame) ++frames;
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(frames);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ReaderLargestFrames)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OpenVideo255(benchmark::State& state) {
    const auto file = ClipFile(int(state.range(0)), 255);
    state.SetLabel(kClips[state.range(0)].name);
    Workspace ws;
    NullDisplay display;
    Application app(ws, display);
    ws.settings.FrameCount = 255;
    for (auto _ : state)
        if (!OpenVideo(app, file)) state.SkipWithError("import failed");
    state.SetItemsProcessed(state.iterations() * 255);
}
BENCHMARK(BM_OpenVideo255)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vz

BENCHMARK_MAIN();
