#pragma once
// A 24-bit RGB picture as the views show it and the BMP saves write it.
// A colour is 0x00BBGGRR: red in bits 0-7, green 8-15, blue 16-23.
#include <cstdint>
#include <vector>

#include "workspace/zero_page_allocator.h"

namespace vz {

using Colour = std::uint32_t;

constexpr Colour greyColour(int g) { return static_cast<Colour>(g) * 65793u; }
constexpr int redOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr Colour rgbColour(int r, int g, int b) {
    return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
inline constexpr Colour kWhite = 0xFFFFFF;

class Picture {
public:
    // Starts black. The pixels' pages are left untouched until painted: a view
    // of a block size a run never uses costs nothing.
    using Pixels = std::vector<Colour, ZeroPageAllocator<Colour>>;

    Picture() = default;
    Picture(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }

    Colour pixel(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    void setPixel(int x, int y, Colour c) { pixels_[std::size_t(y) * width_ + x] = c; }
    const Pixels& pixels() const { return pixels_; }
    Pixels& pixels() { return pixels_; }

    // Paint a row-major grey buffer of exactly this picture's size.
    template <typename T>
    void paintGrey(const T* samples) {
        for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = greyColour(samples[i]);
    }
    // Draw `other` unscaled with its top-left at (0, 0); what it does not cover stays.
    void drawAtOrigin(const Picture& other);
    // One-pixel white outline of w x h with its top-left at (x0, y0).
    void outline(int x0, int y0, int w, int h, Colour c = kWhite);

    bool operator==(const Picture&) const = default;

private:
    int width_ = 0, height_ = 0;
    Pixels pixels_;
};

}  // namespace vz
