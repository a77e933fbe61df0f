// The stages of a one-photo run of vezozu-cli inside one process, without
// the process start that bench/startup/startup_times.sh measures with them:
// the Workspace and first display, opening a photo (decode, grey capture and
// the load refresh against the fresh black codebook), and the whole run from
// a new Workspace to the saved .vqframe and .vqcodebook.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

#include "app/application.h"
#include "app/commands/load_refresh.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/process.h"
#include "app/commands/save_c64.h"
#include "fixtures.h"
#include "temp_folder.h"

namespace vz {
namespace {

using test::TempFolder;

const char* const kFormats[] = {"bmp", "jpg", "png"};

// A photo-like 320x200 picture in each format, written once.
const std::filesystem::path& photo(int format) {
    static TempFolder dir;
    static std::filesystem::path files[3];
    std::filesystem::path& file = files[format];
    if (file.empty()) {
        const Picture p = test::ColourPhotoLike(320, 200, 1);
        const test::Bytes bytes = format == 0 ? test::MakeBmp24(p) : format == 1 ? test::MakeJpeg(p) : test::MakePng(p);
        file = dir / (std::string("photo.") + kFormats[format]);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return file;
}

// A new Workspace and the first display, as every program start makes them.
void BM_WorkspaceAndFirstDisplay(benchmark::State& state) {
    NullDisplay display;
    for (auto _ : state) {
        auto ws = std::make_unique<Workspace>();
        Application app(*ws, display);
        app.showFirstDisplay();
        benchmark::DoNotOptimize(ws->picture(PictureId::Codebook8x8).pixels().data());
    }
}
BENCHMARK(BM_WorkspaceAndFirstDisplay)->Unit(benchmark::kMicrosecond);

// The load refresh on a loaded frame with the black codebook of a fresh start:
// two encodes, the codebook view and the conversions.
void BM_LoadRefreshOnBlackCodebook(benchmark::State& state) {
    auto ws = std::make_unique<Workspace>();
    NullDisplay display;
    Application app(*ws, display);
    app.showFirstDisplay();
    if (Status s = OpenBitmap(app, photo(0)); !s) state.SkipWithError(s.message.c_str());
    for (auto _ : state) LoadRefresh(app);
}
BENCHMARK(BM_LoadRefreshOnBlackCodebook)->Unit(benchmark::kMicrosecond);

// "Open Bitmap" of a 320x200 photo on a started Workspace (arg: 0 BMP, 1 JPEG,
// 2 PNG; the PNG opens the Qt image module on its first read).
void BM_OpenPhoto(benchmark::State& state) {
    const int format = int(state.range(0));
    state.SetLabel(kFormats[format]);
    auto ws = std::make_unique<Workspace>();
    NullDisplay display;
    Application app(*ws, display);
    app.showFirstDisplay();
    for (auto _ : state)
        if (Status s = OpenBitmap(app, photo(format)); !s) state.SkipWithError(s.message.c_str());
}
BENCHMARK(BM_OpenPhoto)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Everything vezozu-cli --process --vqframe --vqcodebook does after its start.
void BM_OnePhotoRun(benchmark::State& state) {
    const int format = int(state.range(0));
    state.SetLabel(kFormats[format]);
    TempFolder out;
    NullDisplay display;
    for (auto _ : state) {
        auto ws = std::make_unique<Workspace>();
        Application app(*ws, display);
        app.randomSeed = 1;
        app.showFirstDisplay();
        Status s = OpenBitmap(app, photo(format));
        if (s) s = Process(app);
        if (s) s = SaveC64Codebook(app, out / "out.vqcodebook");
        if (s) s = SaveC64VQFrame(app, out / "out.vqframe");
        if (!s) state.SkipWithError(s.message.c_str());
    }
}
BENCHMARK(BM_OnePhotoRun)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vz

BENCHMARK_MAIN();
