#pragma once
// The picture viewer: shows one character screen until a key is pressed.
//
// Memory: BASIC line "10 SYS2061" at $0801, code from $080D, character set at
// $2000-$27FF, screen at $2800-$2BE7 (VIC bank 0, $D018 = $A8).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "c64/prg/display_code.h"
#include "c64/prg/program_options.h"
#include "c64/prg/program_tune.h"

namespace vz::c64 {

// The .prg file: load address, then memory from $0801 to $2BE7.
// `shared`: the multicolour background registers and colour RAM it sets.
// `tune`: music played once per frame from a raster interrupt (see
// program_tune.h); a tune whose memory meets the viewer's throws LayoutError.
// `layout` moves the set, the screen (and the colours 1 KB after it) and the
// code; an impossible one throws LayoutError.
std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             const SharedColours& shared = {}, const ProgramLayout& layout = {},
                                             const ProgramTune* tune = nullptr);
// The same, with colour RAM taken from `colours` (1000 $D800 values, one per
// cell), kept at $2C00-$2FE7 and copied at start-up.
std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             std::span<const std::uint8_t, 1000> colours,
                                             const ProgramLayout& layout = {},
                                             const ProgramTune* tune = nullptr);
// The same with the registers of `shared` ($D021-$D023; its colour-RAM fill unused).
std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             std::span<const std::uint8_t, 1000> colours, const SharedColours& shared,
                                             const ProgramLayout& layout = {},
                                             const ProgramTune* tune = nullptr);

}  // namespace vz::c64
