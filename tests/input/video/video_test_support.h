#pragma once
// Shared pieces of the video tests: a recording display, test pictures, and a
// model of what an import leaves in the FrameStore.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/display.h"
#include "temp_folder.h"
#include "workspace/picture.h"
#include "workspace/workspace.h"

namespace vz::test {

class RecordingDisplay final : public Display {
public:
    void pictureChanged(PictureId id) override { changes.push_back(id); }
    void progressChanged(int value) override { progress.push_back(value); }
    std::vector<PictureId> changes;
    std::vector<int> progress;
};

// Fine detail in every channel, different for each frame: shows swapped
// channels, shifted rows, flipped pictures and frames in the wrong slot.
inline Picture DetailedFrame(int w, int h, int index) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, rgbColour((x * 7 + index * 50) & 255, (y * 5 + index * 30) & 255,
                                       ((x ^ y) + index * 90) & 255));
    return p;
}

// Smooth content that lossy codecs keep close: one level per frame, far apart.
inline Picture SmoothFrame(int w, int h, int index) {
    Picture p(w, h);
    const int base = 30 + 45 * index;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, rgbColour(std::min(255, base + x / 32), base, std::min(255, base + y / 32)));
    return p;
}

inline int GreyOfColour(Colour c) { return (redOf(c) + greenOf(c) + blueOf(c)) / 3; }

// Frame contents after importing `frames` in order into a SourceFrame that
// held `before` (its 320x200 samples): each frame covers its top-left part;
// the rest of the first keeps the SourceFrame's own samples, whatever the
// source view showed (an outline included), and each later one keeps what
// the frame before left there.
inline std::vector<std::vector<int>> ExpectedSlots(const Sample* before, const std::vector<Picture>& frames) {
    std::vector<int> current(before, before + kFrameSamples);
    std::vector<std::vector<int>> slots;
    for (const Picture& f : frames) {
        for (int y = 0; y < std::min(kFrameHeight, f.height()); ++y)
            for (int x = 0; x < std::min(kFrameWidth, f.width()); ++x)
                current[y * kFrameWidth + x] = GreyOfColour(f.pixel(x, y));
        slots.push_back(current);
    }
    return slots;
}

// Every FrameStore sample gets a value that no import writes by chance at the
// same place, so untouched frames can be told apart.
inline void FillSentinel(Workspace& ws) {
    for (std::size_t i = 0; i < ws.FrameStore.size(); ++i) ws.FrameStore[i] = Sample((i * 13 + i / 65536 * 7 + 3) & 255);
}

// A colourful source picture, unlike the SourceFrame's own greys: what the
// view shows (outlines included) never stands in for the frame's content.
inline void PaintColourfulSource(Workspace& ws) {
    Picture& p = ws.picture(PictureId::Source);
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) p.setPixel(x, y, rgbColour(x & 255, (y * 3) & 255, (x + 2 * y) & 255));
}

}  // namespace vz::test
