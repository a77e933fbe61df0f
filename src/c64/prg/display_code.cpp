/*
 * Emits the 6502 code that takes over the VIC display and later hands it back. A caller picks a
 * style, reserves labels for the old register values, emits the setup, its own code and the
 * restore, and finally the storage bytes. The saved-state labels tie these steps together: setup
 * stores through them, restore loads through them, and they get their addresses only when the
 * storage is emitted.
 */
#include "c64/prg/display_code.h"

#include "c64/prg/memory_map.h"

namespace vz::c64 {

using enum Op;
using enum Mode;

// $D8 is $C8 with bit 4, the multicolour switch, added.
DisplayStyle DisplayStyle::of(CharacterMode mode) {
    if (mode == CharacterMode::Hires) return {0xC8, kBlack, kWhite};
    return {0xD8, kLightGrey, kColourRamMulticolourBlack};
}

DisplayStyle DisplayStyle::of(CharacterMode mode, const SharedColours& colours) {
    if (mode == CharacterMode::Hires) {
        DisplayStyle style = of(mode);
        if (colours.hiresBackground) style.background0 = *colours.hiresBackground;
        return style;
    }
    // The fields left out keep their defaults, so a caller using other addresses or another bank
    // sets `d018` and `vicBank` afterwards.
    return {0xD8, colours.background0, colours.colourRam, colours.background1, colours.background2};
}

// Only reserves labels. Without a later emitSavedState they stay unbound and the assembler's
// finish() throws. `vicBank` should match the style's, since $DD00 is saved and restored only if
// its label exists.
SavedState newSavedState(Assembler& a, int vicBank) {
    SavedState s{a.newLabel(), a.newLabel(), a.newLabel(), a.newLabel(), a.newLabel(), a.newLabel(), a.newLabel(),
                 std::nullopt};
    if (vicBank != 0) s.dd00 = a.newLabel();
    return s;
}

void emitDisplaySetup(Assembler& a, const SavedState& saved, const DisplayStyle& style,
                      std::optional<Label> colours) {
    a.copy(kVicControl1, saved.d011);
    a.copy(kVicControl2, saved.d016);
    a.copy(kVicMemory, saved.d018);
    a.copy(kBorderColour, saved.border);
    a.copy(kBackground0, saved.background0);
    a.copy(kBackground1, saved.background1);
    a.copy(kBackground2, saved.background2);

    a.store(kBorderColour, kBlack);
    a.store(kBackground0, style.background0);
    a.store(kBackground1, style.background1);
    a.store(kBackground2, style.background2);

    // Colour RAM $D800-$DBE7: four overlapping page strides cover the 1000 bytes.
    constexpr int kStrides[] = {0x000, 0x100, 0x200, 0x2E8};
    // The last stride starts at $2E8 = 744, so X = 255 reaches byte 999, the last one of the
    // screen; a stride at $300 would run on to byte 1023. X counts up from 0 and wraps back to 0
    // after 256 passes, which ends the loop.
    const Label fill = a.newLabel();
    if (colours) {
        a.emit(LDX, Immediate, 0);
        a.bind(fill);
        for (int page : kStrides) {
            a.emit(LDA, AbsoluteX, *colours, page);
            a.emit(STA, AbsoluteX, kColourRam + page);
        }
    } else {
        a.emit(LDA, Immediate, style.colourRam);
        a.emit(LDX, Immediate, 0);
        a.bind(fill);
        for (int page : kStrides) a.emit(STA, AbsoluteX, kColourRam + page);
    }
    a.emit(INX);
    a.emit(BNE, Relative, fill);

    // The VIC bank: CIA 2 port A bits 1-0 as outputs, the bank's number
    // inverted (both high for bank 0).
    a.emit(LDA, Absolute, kCia2DirectionA);
    a.emit(ORA, Immediate, 0x03);
    a.emit(STA, Absolute, kCia2DirectionA);
    if (saved.dd00) a.copy(kCia2PortA, *saved.dd00);
    a.emit(LDA, Absolute, kCia2PortA);
    // ORA can only set bits, so the old bank number has to be cleared first. Bank 1 then sets 3 -
    // 1 = 2, binary 10. Bank 0 sets both bits and needs no clearing.
    if (style.vicBank != 0) a.emit(AND, Immediate, 0xFC);
    a.emit(ORA, Immediate, 3 - style.vicBank);
    a.emit(STA, Absolute, kCia2PortA);

    a.store(kVicControl1, 0x1B);  // text mode, display on, 25 rows; raster compare bit 8 clear
    a.store(kVicControl2, style.d016);
    a.store(kVicMemory, style.d018);
    a.store(kKeyboardBufferCount, 0);  // keys pressed before the start do not end the show
}

void emitColourRamCopy(Assembler& a, std::uint16_t from) {
    // Four overlapping page strides cover the 1000 bytes.
    a.emit(LDX, Immediate, 0);
    const Label copy = a.newLabel();
    a.bind(copy);
    for (int offset : {0x000, 0x100, 0x200, 0x2E8}) {
        a.emit(LDA, AbsoluteX, from + offset);
        a.emit(STA, AbsoluteX, kColourRam + offset);
    }
    a.emit(INX);
    a.emit(BNE, Relative, copy);
}

// Needs the KERNAL ROM and the I/O area banked in, for the closing call and the register writes.
// The VIC bank and screen address go back before that call.
void emitDisplayRestore(Assembler& a, const SavedState& saved) {
    // Bit 7 of $D011 read back the raster line; it goes back as 0.
    a.emit(LDA, Absolute, saved.d011);
    a.emit(AND, Immediate, 0x7F);
    a.emit(STA, Absolute, kVicControl1);
    a.copy(saved.d016, kVicControl2);
    a.copy(saved.d018, kVicMemory);
    a.copy(saved.border, kBorderColour);
    a.copy(saved.background0, kBackground0);
    a.copy(saved.background1, kBackground1);
    a.copy(saved.background2, kBackground2);
    if (saved.dd00) a.copy(*saved.dd00, kCia2PortA);
    a.emit(LDA, Immediate, 0x93);  // clear screen, cursor home
    a.emit(JSR, Absolute, kKernalChrout);
}

// Belongs where execution cannot run into it, such as after the final RTS, since these are data
// bytes. The zeros are placeholders that the setup code overwrites at run time.
void emitSavedState(Assembler& a, const SavedState& saved) {
    for (Label l : {saved.d011, saved.d016, saved.d018, saved.border, saved.background0, saved.background1,
                    saved.background2}) {
        a.bind(l);
        a.byte(0);
    }
    if (saved.dd00) {
        a.bind(*saved.dd00);
        a.byte(0);
    }
}

}  // namespace vz::c64
