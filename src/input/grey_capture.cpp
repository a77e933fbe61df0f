/*
 * Turns picture pixels into grey samples or RGB bytes. Both captures find their frame from
 * SourceFrameOffset plus the extra offset and read the top-left kFrameWidth x kFrameHeight pixels,
 * so the picture must be at least that large.
 */
#include "input/grey_capture.h"

namespace vz {

// Greys the picture in place; samples may be null, otherwise it needs room for one value per
// pixel.
void GreyPass(Picture& picture, Sample* samples) {
    auto& px = picture.pixels();
    for (std::size_t i = 0; i < px.size(); ++i) {
        const int g = greyOf(px[i]);
        px[i] = greyColour(g);
        if (samples) samples[i] = static_cast<Sample>(g);
    }
}

void GreyCapture(Workspace& ws, int extraOffset) {
    const Picture& src = ws.picture(PictureId::Source);
    Sample* dst = ws.FrameStore.data() + ws.settings.SourceFrameOffset + extraOffset;
    for (int y = 0; y < kFrameHeight; ++y) {
        const Colour* row = src.pixels().data() + std::size_t(y) * src.width();
        Sample* out = dst + y * kFrameWidth;
        for (int x = 0; x < kFrameWidth; ++x) out[x] = static_cast<Sample>(greyOf(row[x]));
    }
}

void ColourCapture(Workspace& ws, const Picture& colour, int extraOffset) {
    // Frames count from 1: offset 0 gives 1, kFrameSlotSize gives 2, and an offset within a slot
    // rounds down.
    const int f = (ws.settings.SourceFrameOffset + extraOffset) / kFrameSlotSize + 1;
    thread_local std::vector<std::uint8_t> rgb(kColourFrameBytes);  // one per frame of a clip otherwise
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < kFrameHeight; ++y) {
        const Colour* row = colour.pixels().data() + std::size_t(y) * colour.width();
        for (int x = 0; x < kFrameWidth; ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(redOf(row[x]));
            out[1] = static_cast<std::uint8_t>(greenOf(row[x]));
            out[2] = static_cast<std::uint8_t>(blueOf(row[x]));
        }
    }
    ws.colourFrames.store(f, rgb.data(), ws.frame(f));
}

}  // namespace vz
