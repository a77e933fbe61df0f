#include "c64/prg/interlaced_viewer.h"

#include "c64/prg/character_mode.h"
#include "c64/prg/display_code.h"
#include "c64/prg/prg_image.h"

namespace vz::c64 {

using enum Op;
using enum Mode;

std::vector<std::uint8_t> BuildInterlacedViewerProgram(const InterlacedPicture& first, const InterlacedPicture& second,
                                                       std::span<const std::uint8_t, 1000> colours) {
    const std::uint16_t codeStart = CodeStartAddress();
    Assembler a(codeStart);
    const SavedState saved = newSavedState(a);
    const Label savedColumns = a.newLabel();
    emitDisplaySetup(a, saved, DisplayStyle::of(CharacterMode::Multicolour, SharedColours{}));
    emitColourRamCopy(a, kViewerColoursAddress);

    // No interrupts while showing: nothing can delay the switch past the
    // border, and the keyboard is read straight from CIA 1.
    a.emit(SEI);
    a.copy(kCia1PortA, savedColumns);
    const Label frame = a.newLabel(), border = a.newLabel(), past = a.newLabel(), leave = a.newLabel(),
                held = a.newLabel();
    a.bind(frame);
    a.bind(border);
    a.emit(LDA, Absolute, kVicRaster);
    a.emit(CMP, Immediate, kVerticalBlankLine);
    a.emit(BNE, Relative, border);
    a.emit(LDA, Absolute, kVicMemory);
    a.emit(EOR, Immediate, kFirstPictureD018 ^ kSecondPictureD018);
    a.emit(STA, Absolute, kVicMemory);
    // Any key down: all columns driven low, a row reads low.
    a.store(kCia1PortA, 0x00);
    a.emit(LDA, Absolute, kCia1PortB);
    a.emit(CMP, Immediate, 0xFF);
    a.emit(BNE, Relative, leave);
    a.bind(past);
    a.emit(LDA, Absolute, kVicRaster);
    a.emit(CMP, Immediate, kVerticalBlankLine);
    a.emit(BEQ, Relative, past);
    a.emit(JMP, Absolute, frame);

    a.bind(leave);
    // Wait for the key to come up, so BASIC does not read it again.
    a.bind(held);
    a.emit(LDA, Absolute, kCia1PortB);
    a.emit(CMP, Immediate, 0xFF);
    a.emit(BNE, Relative, held);
    a.copy(savedColumns, kCia1PortA);
    a.emit(CLI);
    emitDisplayRestore(a, saved);
    a.emit(RTS);
    emitSavedState(a, saved);
    a.bind(savedColumns);
    a.byte(0);

    PrgImage image;
    image.place(kBasicStart, BasicStartLine(codeStart));
    image.place(codeStart, a.finish());
    image.place(kCharsetAddress, first.charset);
    image.place(kScreenAddress, first.screen);
    image.place(kViewerColoursAddress, colours);
    image.place(kAlternateCharsetAddress, second.charset);
    image.place(kAlternateScreenAddress, second.screen);
    return image.fileBytes();
}

}  // namespace vz::c64
