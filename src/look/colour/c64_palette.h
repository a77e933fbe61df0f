#pragma once
// The C64's sixteen colours as RGB, in colour-number order (black, white, red,
// cyan, purple, green, blue, yellow, orange, brown, light red, dark grey, grey,
// light green, light blue, light grey).
#include <array>
#include <cstdint>
#include <string>

#include "workspace/look_settings.h"
#include "workspace/picture.h"

namespace vz::look {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
using C64Palette = std::array<Rgb, 16>;

// Pepto's PAL measurement (pepto.de/projects/colorvic, 2001; the same values as
// the "HW-Commodore-64-pepto.gpl" GIMP palette): its greys 68, 108 and 149 are
// the greys the grey looks show.
inline constexpr C64Palette kPepto{{{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x68, 0x37, 0x2B}, {0x70, 0xA4, 0xB2},
                                    {0x6F, 0x3D, 0x86}, {0x58, 0x8D, 0x43}, {0x35, 0x28, 0x79}, {0xB8, 0xC7, 0x6F},
                                    {0x6F, 0x4F, 0x25}, {0x43, 0x39, 0x00}, {0x9A, 0x67, 0x59}, {0x44, 0x44, 0x44},
                                    {0x6C, 0x6C, 0x6C}, {0x9A, 0xD2, 0x84}, {0x6C, 0x5E, 0xB5}, {0x95, 0x95, 0x95}}};
// Colodore (colodore.com, 2017, Pepto's later model of the VIC-II's analogue
// output), as the C64 tools that offer it list it.
inline constexpr C64Palette kColodore{{{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x81, 0x33, 0x38}, {0x75, 0xCE, 0xC8},
                                       {0x8E, 0x3C, 0x97}, {0x56, 0xAC, 0x4D}, {0x2E, 0x2C, 0x9B}, {0xED, 0xF1, 0x71},
                                       {0x8E, 0x50, 0x29}, {0x55, 0x38, 0x00}, {0xC4, 0x6C, 0x71}, {0x4A, 0x4A, 0x4A},
                                       {0x7B, 0x7B, 0x7B}, {0xA9, 0xFF, 0x9F}, {0x70, 0x6D, 0xEB}, {0xB2, 0xB2, 0xB2}}};

inline constexpr std::array<const char*, 16> kColourNames{
    "black", "white",     "red",       "cyan", "purple",      "green",      "blue",       "yellow",
    "orange", "brown",    "light red", "dark grey", "grey",   "light green", "light blue", "light grey"};

constexpr const C64Palette& PaletteColours(PaletteKind kind) {
    return kind == PaletteKind::Colodore ? kColodore : kPepto;
}
constexpr Colour ColourOf(const Rgb& c) { return rgbColour(c.r, c.g, c.b); }

// "6 (blue)".
inline std::string ColourNumberText(int colour) {
    return std::to_string(colour & 15) + " (" + kColourNames[std::size_t(colour & 15)] + ")";
}

}  // namespace vz::look
