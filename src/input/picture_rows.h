#pragma once
// A decoded picture handed on row by row, top to bottom, so that a reader
// that only passes it on (the fit, which scales as the rows come) never
// holds it whole.
#include <cstdint>

#include "workspace/picture.h"

namespace vz {

class PictureRows {
public:
    // The picture's size, before its first row.
    virtual void begin(int width, int height) = 0;
    // Row y (0 first) as `width` RGB triplets.
    virtual void row(int y, const std::uint8_t* rgb) = 0;

protected:
    ~PictureRows() = default;
};

// Rows made into a picture.
class PictureOfRows final : public PictureRows {
public:
    void begin(int width, int height) override { picture = Picture(width, height); }
    void row(int y, const std::uint8_t* rgb) override {
        for (int x = 0; x < picture.width(); ++x, rgb += 3) picture.setPixel(x, y, rgbColour(rgb[0], rgb[1], rgb[2]));
    }
    Picture picture;
};

// A picture passed on as rows.
void PassRows(const Picture& picture, PictureRows& rows);

}  // namespace vz
