#pragma once
// The multicolour registers a program sets (a header of its own: the window
// includes it without the assembler, whose emit() clashes with Qt's macro).
#include <cstdint>
#include <optional>

namespace vz::c64 {

// The shared multicolour colours: $D021, $D022, $D023 (bit pairs 00, 01, 10)
// and the colour-RAM value of every cell (bit pair 11; 8 + black 0 or white 1).
struct SharedColours {
    std::uint8_t background0 = 15, background1 = 11, background2 = 12;  // light grey, dark grey, grey
    std::uint8_t colourRam = 8;                                        // black
    // Hires: the $D021 a colour screen shares; none keeps the hires black.
    std::optional<std::uint8_t> hiresBackground = std::nullopt;
    bool operator==(const SharedColours&) const = default;
};

}  // namespace vz::c64
