#pragma once
// The viewer of two pictures shown in turn: every frame, in the lower border,
// it switches $D018 between the first picture and the second, until a key is
// pressed. Both share the colour RAM.
//
// Memory: as the viewer ($0801 BASIC line and code, first set $2000, first
// screen $2800, colour RAM copy $2C00-$2FE7), and the second set at
// $3000-$37FF and the second screen at $3800-$3BE7.
#include <cstdint>
#include <span>
#include <vector>

#include "c64/prg/memory_map.h"
#include "c64/prg/program_options.h"

namespace vz::c64 {

inline constexpr std::uint16_t kAlternateCharsetAddress = 0x3000;
inline constexpr std::uint16_t kAlternateScreenAddress = 0x3800;
inline constexpr std::uint8_t kFirstPictureD018 = d018For(kScreenAddress, kCharsetAddress);
inline constexpr std::uint8_t kSecondPictureD018 = d018For(kAlternateScreenAddress, kAlternateCharsetAddress);

struct InterlacedPicture {
    std::span<const std::uint8_t, 2048> charset;
    std::span<const std::uint8_t, 1000> screen;
};

// The .prg file: load address, then memory from $0801 to $3BE7. Multicolour;
// `colours` are the 1000 $D800 values both pictures show. `layout` moves the
// first set and screen; the rest keep their offsets from them (colours 1 KB
// after the screen, the second set and screen 4 KB after the first's).
std::vector<std::uint8_t> BuildInterlacedViewerProgram(const InterlacedPicture& first, const InterlacedPicture& second,
                                                       std::span<const std::uint8_t, 1000> colours,
                                                       const ProgramLayout& layout = {});

}  // namespace vz::c64
