/*
 * Copies the overlapping rows of one picture into another and draws one-pixel rectangles, writing
 * straight into the row-major pixels.
 */
#include "workspace/picture.h"

#include <algorithm>

namespace vz {

void Picture::drawAtOrigin(const Picture& other) {
    // The smaller of each dimension keeps reads and writes inside both buffers, whose row lengths
    // may differ.
    const int w = std::min(width_, other.width_);
    const int h = std::min(height_, other.height_);
    for (int y = 0; y < h; ++y)
        std::copy_n(other.pixels_.begin() + std::size_t(y) * other.width_, w,
                    pixels_.begin() + std::size_t(y) * width_);
}

// Nothing is clipped: the caller keeps the whole rectangle inside the picture.
void Picture::outline(int x0, int y0, int w, int h, Colour c) {
    // The top and bottom rows, then the left and right columns.
    for (int i = 0; i < w; ++i) {
        setPixel(x0 + i, y0, c);
        setPixel(x0 + i, y0 + h - 1, c);
    }
    for (int j = 0; j < h; ++j) {
        setPixel(x0, y0 + j, c);
        setPixel(x0 + w - 1, y0 + j, c);
    }
}

}  // namespace vz
