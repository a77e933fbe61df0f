#include "input/grey_capture.h"

namespace vz {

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
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) dst[y * kFrameWidth + x] = static_cast<Sample>(greyOf(src.pixel(x, y)));
}

void ColourCapture(Workspace& ws, const Picture& colour, int extraOffset) {
    const int f = (ws.settings.SourceFrameOffset + extraOffset) / kFrameSlotSize + 1;
    std::vector<std::uint8_t> rgb(kColourFrameBytes);
    for (int i = 0; i < kFrameSamples; ++i) {
        const Colour c = colour.pixel(i % kFrameWidth, i / kFrameWidth);
        rgb[3 * i] = static_cast<std::uint8_t>(redOf(c));
        rgb[3 * i + 1] = static_cast<std::uint8_t>(greenOf(c));
        rgb[3 * i + 2] = static_cast<std::uint8_t>(blueOf(c));
    }
    ws.colourFrames.store(f, rgb.data(), ws.frame(f));
}

}  // namespace vz
