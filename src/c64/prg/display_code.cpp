#include "c64/prg/display_code.h"

#include "c64/prg/memory_map.h"

namespace vz::c64 {

using enum Op;
using enum Mode;

DisplayStyle DisplayStyle::of(CharacterMode mode) {
    if (mode == CharacterMode::Hires) return {0xC8, kBlack, kWhite};
    return {0xD8, kLightGrey, kColourRamMulticolourBlack};
}

DisplayStyle DisplayStyle::of(CharacterMode mode, const SharedColours& colours) {
    if (mode == CharacterMode::Hires) return of(mode);
    return {0xD8, colours.background0, colours.colourRam, colours.background1, colours.background2};
}

SavedState newSavedState(Assembler& a) {
    return {a.newLabel(), a.newLabel(), a.newLabel(), a.newLabel(), a.newLabel(), a.newLabel(), a.newLabel()};
}

namespace {

void copy(Assembler& a, int from, Label to) {
    a.emit(LDA, Absolute, from);
    a.emit(STA, Absolute, to);
}

void copyBack(Assembler& a, Label from, int to) {
    a.emit(LDA, Absolute, from);
    a.emit(STA, Absolute, to);
}

void set(Assembler& a, int address, int value) {
    a.emit(LDA, Immediate, value);
    a.emit(STA, address < 0x100 ? ZeroPage : Absolute, address);
}

}  // namespace

void emitDisplaySetup(Assembler& a, const SavedState& saved, const DisplayStyle& style) {
    copy(a, kVicControl1, saved.d011);
    copy(a, kVicControl2, saved.d016);
    copy(a, kVicMemory, saved.d018);
    copy(a, kBorderColour, saved.border);
    copy(a, kBackground0, saved.background0);
    copy(a, kBackground1, saved.background1);
    copy(a, kBackground2, saved.background2);

    set(a, kBorderColour, kBlack);
    set(a, kBackground0, style.background0);
    set(a, kBackground1, style.background1);
    set(a, kBackground2, style.background2);

    // Colour RAM $D800-$DBE7: four overlapping page strides cover the 1000 bytes.
    a.emit(LDA, Immediate, style.colourRam);
    a.emit(LDX, Immediate, 0);
    const Label fill = a.newLabel();
    a.bind(fill);
    for (int base : {0xD800, 0xD900, 0xDA00, 0xDAE8}) a.emit(STA, AbsoluteX, base);
    a.emit(INX);
    a.emit(BNE, Relative, fill);

    // VIC bank 0: CIA 2 port A bits 1-0 as outputs, both high.
    a.emit(LDA, Absolute, kCia2DirectionA);
    a.emit(ORA, Immediate, 0x03);
    a.emit(STA, Absolute, kCia2DirectionA);
    a.emit(LDA, Absolute, kCia2PortA);
    a.emit(ORA, Immediate, 0x03);
    a.emit(STA, Absolute, kCia2PortA);

    set(a, kVicControl1, 0x1B);  // text mode, display on, 25 rows; raster compare bit 8 clear
    set(a, kVicControl2, style.d016);
    set(a, kVicMemory, d018For(kScreenAddress, kCharsetAddress));
    set(a, kKeyboardBufferCount, 0);  // keys pressed before the start do not end the show
}

void emitDisplayRestore(Assembler& a, const SavedState& saved) {
    // Bit 7 of $D011 read back the raster line; it goes back as 0.
    a.emit(LDA, Absolute, saved.d011);
    a.emit(AND, Immediate, 0x7F);
    a.emit(STA, Absolute, kVicControl1);
    copyBack(a, saved.d016, kVicControl2);
    copyBack(a, saved.d018, kVicMemory);
    copyBack(a, saved.border, kBorderColour);
    copyBack(a, saved.background0, kBackground0);
    copyBack(a, saved.background1, kBackground1);
    copyBack(a, saved.background2, kBackground2);
    a.emit(LDA, Immediate, 0x93);  // clear screen, cursor home
    a.emit(JSR, Absolute, kKernalChrout);
}

void emitSavedState(Assembler& a, const SavedState& saved) {
    for (Label l : {saved.d011, saved.d016, saved.d018, saved.border, saved.background0, saved.background1,
                    saved.background2}) {
        a.bind(l);
        a.byte(0);
    }
}

}  // namespace vz::c64
