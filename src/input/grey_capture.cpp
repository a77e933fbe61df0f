/*
 * Turns colour pixels into grey ones, either in place or as samples written into the frame store.
 */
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

// The store is addressed as rows of kFrameWidth samples, so pixel (x, y) lands y * kFrameWidth + x
// past the combined offset.
void GreyCapture(Workspace& ws, int extraOffset) {
    const Picture& src = ws.picture(PictureId::Source);
    Sample* dst = ws.FrameStore.data() + ws.settings.SourceFrameOffset + extraOffset;
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) dst[y * kFrameWidth + x] = static_cast<Sample>(greyOf(src.pixel(x, y)));
}

}  // namespace vz
