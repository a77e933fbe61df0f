/*
 * Replays a picture already in memory as decoder-style rows: begin once, then the rows from top to
 * bottom.
 */
#include "input/picture_rows.h"

#include <vector>

namespace vz {

void PassRows(const Picture& picture, PictureRows& rows) {
    rows.begin(picture.width(), picture.height());
    // One buffer serves every row, so a receiver must copy whatever it needs after row() returns.
    std::vector<std::uint8_t> rgb(std::size_t(picture.width()) * 3);
    for (int y = 0; y < picture.height(); ++y) {
        const Colour* from = picture.pixels().data() + std::size_t(y) * picture.width();
        for (int x = 0; x < picture.width(); ++x) {
            rgb[3 * x] = static_cast<std::uint8_t>(redOf(from[x]));
            rgb[3 * x + 1] = static_cast<std::uint8_t>(greenOf(from[x]));
            rgb[3 * x + 2] = static_cast<std::uint8_t>(blueOf(from[x]));
        }
        rows.row(y, rgb.data());
    }
}

}  // namespace vz
