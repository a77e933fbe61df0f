#pragma once
// The start-up and exit code both programs share: switch the VIC to the
// character screen at $2800 and the set at $2000 with the grey colours, and
// later give BASIC its text screen back.
#include <cstdint>
#include <optional>

#include "c64/prg/assembler.h"
#include "c64/prg/character_mode.h"
#include "c64/prg/shared_colours.h"

namespace vz::c64 {

struct DisplayStyle {
    std::uint8_t d016;           // $D8 multicolour on, $C8 hires (40 columns, no scroll)
    std::uint8_t background0;    // bit pair 00 / hires background
    std::uint8_t colourRam;      // per-character colour
    std::uint8_t background1 = 11, background2 = 12;  // bit pairs 01 and 10: dark grey, grey
    std::uint8_t d018 = 0xA8;    // screen $2800, set $2000
    int vicBank = 0;
    static DisplayStyle of(CharacterMode mode);
    // Multicolour in the given colours; hires as above, on the colours' hires background when set.
    static DisplayStyle of(CharacterMode mode, const SharedColours& colours);
};

// Bytes where the start-up code keeps the registers it changes. Bound by
// emitSavedState after the code.
struct SavedState {
    Label d011, d016, d018, border, background0, background1, background2;
    std::optional<Label> dd00;  // only for a bank other than BASIC's 0
};

SavedState newSavedState(Assembler& a, int vicBank = 0);
// Saves the registers, then sets border black, the backgrounds, colour RAM,
// the style's VIC bank, text mode, $D016 and the style's $D018,
// and empties the keyboard buffer. Colour RAM gets the style's fill, or the
// 1000 bytes at `colours` when given (before the screen is shown).
void emitDisplaySetup(Assembler& a, const SavedState& saved, const DisplayStyle& style,
                      std::optional<Label> colours = std::nullopt);
// Copies 1000 colour-RAM values from `from` to $D800 (changes X).
void emitColourRamCopy(Assembler& a, std::uint16_t from);
// Puts the saved registers back and clears the text screen (which also
// refills colour RAM with the cursor colour).
void emitDisplayRestore(Assembler& a, const SavedState& saved);
// One byte of storage per saved register, at the current address.
void emitSavedState(Assembler& a, const SavedState& saved);

}  // namespace vz::c64
