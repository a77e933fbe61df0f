// The eye's 3x3 box sums of a picture, against the sums written out.
#include <gtest/gtest.h>

#include <random>

#include "look/c64_training.h"

namespace vz::look {
namespace {

// Every pixel's sum of the nine around it, pixels beyond the picture counting
// nothing: at the corners, along the edges and inside.
TEST(BoxSums, SumTheNineAroundEachPixel) {
    std::mt19937 rng(3);
    GreyFrame frame(kFrameSamples);
    for (int& v : frame) v = int(rng() % 511);
    const std::vector<int> sums = BoxSums(frame);
    ASSERT_EQ(sums.size(), frame.size());
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            int want = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px >= 0 && px < kFrameWidth && py >= 0 && py < kFrameHeight) want += frame[py * kFrameWidth + px];
                }
            ASSERT_EQ(sums[y * kFrameWidth + x], want) << x << "," << y;
        }
}

}  // namespace
}  // namespace vz::look
