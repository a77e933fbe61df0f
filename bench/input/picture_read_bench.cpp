// Decode time of the picture reader for the 320x200 region the loads use.
#include <benchmark/benchmark.h>

#include "fixtures.h"
#include "input/picture_reader.h"

namespace {

using namespace vz;
using namespace vz::test;

// Times DecodePicture on encoded pictures held in memory, so no disk access enters the figure.
// Each benchmark builds its own JPEG, BMP or PNG from a generated photo and hands the bytes to one
// shared loop, which asks for a 320x200 region whatever the picture's size.
void decodeLoop(benchmark::State& state, const Bytes& bytes) {
    for (auto _ : state) {
        // Made anew in each iteration, so its setup is timed and no decode starts from an earlier
        // result.
        Picture out;
        const Status s = DecodePicture(bytes, 320, 200, out);
        if (!s) state.SkipWithError(s.message.c_str());
        benchmark::DoNotOptimize(out.pixels().data());
    }
    // Counts encoded bytes, not pixels: compare times, not byte rates, between formats.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// The static picture is encoded once, before the timed loop, though the library may call this
// function several times.
void BM_Jpeg320x200(benchmark::State& s) { static const Bytes b = MakeJpeg(ColourPhotoLike(320, 200, 1)); decodeLoop(s, b); }
void BM_Jpeg4000x3000(benchmark::State& s) { static const Bytes b = MakeJpeg(ColourPhotoLike(4000, 3000, 1)); decodeLoop(s, b); }
void BM_JpegProgressive4000x3000(benchmark::State& s) {
    static const Bytes b = MakeJpeg(ColourPhotoLike(4000, 3000, 1), {.progressive = true});
    decodeLoop(s, b);
}
// Very wide and only 40 rows high, fewer than the 200 asked for.
void BM_Jpeg20000x40(benchmark::State& s) { static const Bytes b = MakeJpeg(ColourPhotoLike(20000, 40, 1)); decodeLoop(s, b); }
void BM_Bmp320x200(benchmark::State& s) { static const Bytes b = MakeBmp24(ColourPhotoLike(320, 200, 1)); decodeLoop(s, b); }
void BM_Bmp4000x3000(benchmark::State& s) { static const Bytes b = MakeBmp24(ColourPhotoLike(4000, 3000, 1)); decodeLoop(s, b); }
void BM_Png320x200(benchmark::State& s) { static const Bytes b = MakePng(ColourPhotoLike(320, 200, 1)); decodeLoop(s, b); }
void BM_Png4000x3000(benchmark::State& s) { static const Bytes b = MakePng(ColourPhotoLike(4000, 3000, 1)); decodeLoop(s, b); }

}  // namespace

BENCHMARK(BM_Jpeg320x200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegProgressive4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg20000x40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp320x200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png320x200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
