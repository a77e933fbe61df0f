#pragma once
// The C64 results as assembler source for ACME, ca65 or KickAssembler: the
// character set, the viewer's screen, its colour RAM, the animation's frames
// and a table of their addresses, all labelled, as data an including program
// places where it wants (the character set on a 2 KB boundary of the VIC bank).
//
// Layout, in this order: vz_charset (2048), vz_screen (1000), vz_colours
// (1000), vz_frame_0 .. vz_frame_<n-1> (1000 each), vz_frames_lo (n),
// vz_frames_hi (n); constants vz_frame_count, vz_d016, vz_d021, vz_d022, vz_d023.
// When each picture has colour RAM of its own, then vz_frame_colours_0 ..
// (1000 each), vz_frame_colours_lo, vz_frame_colours_hi; when the frames use
// characters other than the screen's, then vz_frames_charset (2048). When the
// frames share other multicolour registers than the screen, the constants
// vz_frames_d021, vz_frames_d022, vz_frames_d023 and vz_frames_colour_ram
// (the one value of their colour RAM) follow the screen's. In the interlaced
// look, last, the second picture shown in turn with the screen (same colour
// RAM): vz_alternate_charset (2048), vz_alternate_screen (1000).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "c64/prg/character_mode.h"
#include "c64/prg/shared_colours.h"

namespace vz::c64 {

enum class AsmSyntax { Acme, Ca65, KickAssembler };

// "acme", "ca65", "kickass"; nullopt for anything else.
std::optional<AsmSyntax> AsmSyntaxNamed(std::string_view name);

// The interlaced look's second character set and screen.
struct AsmAlternate {
    std::array<std::uint8_t, 2048> charset;
    std::array<std::uint8_t, 1000> screen;
};

struct AsmData {
    std::span<const std::uint8_t, 2048> charset;
    std::span<const std::uint8_t, 1000> screen;
    std::vector<std::array<std::uint8_t, 1000>> frames;  // at least one
    CharacterMode mode;
    // The screen's colour RAM; without it the fixed fill of the mode.
    std::optional<std::array<std::uint8_t, 1000>> colours = std::nullopt;
    // One colour-RAM screen per frame, or none.
    std::vector<std::array<std::uint8_t, 1000>> frameColours = {};
    // The characters of the frames when they differ from `charset`.
    std::optional<std::array<std::uint8_t, 2048>> framesCharset = std::nullopt;
    // The screen's multicolour registers and colour-RAM fill (greys chosen
    // for the picture); the classic greys by default.
    SharedColours shared = {};
    // The frames' registers and colour-RAM fill when they differ from `shared`
    // (multicolour, no colour RAM per frame).
    std::optional<SharedColours> framesShared = std::nullopt;
    std::optional<AsmAlternate> alternate = std::nullopt;
};

std::string BuildAsmSource(const AsmData& data, AsmSyntax syntax);

}  // namespace vz::c64
