#pragma once
#include <gtest/gtest.h>

#include <random>

#include "app/application.h"
#include "training/block_ops.h"

namespace vz::testing {

// A started application with a photo-like SourceFrame and codebooks made of
// blocks from it, so that encodes and conversions give non-trivial pictures.
class AppFixture : public ::testing::Test {
protected:
    AppFixture() : app(ws, display) {
        app.showFirstDisplay();
        std::mt19937 rng(7);
        for (int f = 1; f <= 4; ++f)
            for (int y = 0; y < kFrameHeight; ++y)
                for (int x = 0; x < kFrameWidth; ++x)
                    ws.frame(f)[y * kFrameWidth + x] =
                        Sample((x * 3 + y * f + (x / 17) * (y / 13) * 11 + int(rng() % 9)) % 256);
        for (BlockKind k : kAllBlockKinds) {
            const BlockGeometry& g = geometry(k);
            for (int i = 0; i < kCodewordCount; ++i) {
                const int n = (i * 7) % g.cellCount();
                ExtractBlock(ws, k, g.cellCx(n), g.cellCy(n), 0);
                StoreCodeword(ws, k, i);
            }
        }
        ws.settings.SourceLoaded = 1;
    }

    Workspace ws;
    NullDisplay display;
    Application app;
};

inline bool outlined(const Picture& p, int x0, int y0, int w, int h) {
    for (int i = 0; i < w; ++i)
        if (p.pixel(x0 + i, y0) != kWhite || p.pixel(x0 + i, y0 + h - 1) != kWhite) return false;
    for (int j = 0; j < h; ++j)
        if (p.pixel(x0, y0 + j) != kWhite || p.pixel(x0 + w - 1, y0 + j) != kWhite) return false;
    return true;
}

// The picture shows exactly the grey samples (no outline anywhere).
template <typename Buffer>
bool showsExactly(const Picture& p, const Buffer& samples) {
    for (int i = 0; i < p.width() * p.height(); ++i)
        if (p.pixels()[i] != greyColour(samples[i])) return false;
    return true;
}

}  // namespace vz::testing
