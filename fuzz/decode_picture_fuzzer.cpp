// The picture reader behind "Open Bitmap" and the codebook loaders, on bytes:
// every input is either decoded into a picture no larger than asked for, or
// refused with a reason and the output left as it was.
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "input/picture_reader.h"

namespace {

struct Target {
    int width, height;
};
// "Open Bitmap", "Open Codebook 8x8", "Open Codebook 16x16".
constexpr Target kTargets[] = {{320, 200}, {128, 128}, {512, 128}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const Target& t : kTargets) {
        vz::Picture out(3, 2);
        out.setPixel(1, 1, 0x123456);
        const vz::Picture before = out;
        const vz::Status s = vz::DecodePicture(bytes, t.width, t.height, out);
        if (s) {
            if (out.empty() || out.width() > t.width || out.height() > t.height)
                vz::fuzz::Violated("decoded picture is empty or larger than asked for");
            if (out.pixels().size() != std::size_t(out.width()) * std::size_t(out.height()))
                vz::fuzz::Violated("picture size does not match its pixels");
        } else {
            if (s.message.empty()) vz::fuzz::Violated("refusal without a reason");
            if (!(out == before)) vz::fuzz::Violated("refused input changed the output picture");
        }
    }
    return 0;
}
