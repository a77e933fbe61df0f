/*
 * Assembles a small 6502 program that alternates two character pictures once per frame, and packs
 * it with their data into one program file. The addresses are worked out first, because the code
 * has the $D018 values and the colour source built in. The emitted code sets up the display, loops
 * on the raster line with interrupts off, and on a key press restores the machine and returns.
 * Only after assembly is the code's length known, so the memory check and the placing of the parts
 * come last.
 */
#include "c64/prg/interlaced_viewer.h"

#include "c64/prg/character_mode.h"
#include "c64/prg/display_code.h"
#include "c64/prg/prg_image.h"
#include "c64/prg/program_layout.h"

namespace vz::c64 {

using enum Op;
using enum Mode;

std::vector<std::uint8_t> BuildInterlacedViewerProgram(const InterlacedPicture& first, const InterlacedPicture& second,
                                                       std::span<const std::uint8_t, 1000> colours,
                                                       const ProgramLayout& layout) {
    const std::uint16_t codeStart = CodeStartOf(layout);
    const std::uint16_t charsetAt = CharsetOf(layout, kCharsetAddress), screenAt = ScreenOf(layout, kScreenAddress);
    // Keeps the default distances when the layout moves the first picture. With the set at $6000
    // and the screen at $6800, the colours lie at $6C00, the second set at $7000 and the second
    // screen at $7800.
    const auto offset = [](std::uint16_t from, int by) { return static_cast<std::uint16_t>(from + by); };
    const std::uint16_t coloursAt = offset(screenAt, kViewerColoursAddress - kScreenAddress),
                        secondCharsetAt = offset(charsetAt, kAlternateCharsetAddress - kCharsetAddress),
                        secondScreenAt = offset(screenAt, kAlternateScreenAddress - kScreenAddress);
    const std::uint8_t firstD018 = D018Of(screenAt, charsetAt), secondD018 = D018Of(secondScreenAt, secondCharsetAt);
    Assembler a(codeStart);
    const SavedState saved = newSavedState(a, layout.vicBank);
    const Label savedColumns = a.newLabel();
    DisplayStyle style = DisplayStyle::of(CharacterMode::Multicolour, SharedColours{});
    style.d018 = firstD018;
    style.vicBank = layout.vicBank;
    emitDisplaySetup(a, saved, style);
    // Has to follow the setup, whose uniform colour RAM fill would otherwise overwrite these
    // values.
    emitColourRamCopy(a, coloursAt);

    // No interrupts while showing: nothing can delay the switch past the
    // border, and the keyboard is read straight from CIA 1.
    a.emit(SEI);
    // Saved once interrupts are off, so the KERNAL's keyboard scan cannot change the port between
    // here and the restore.
    a.copy(kCia1PortA, savedColumns);
    const Label frame = a.newLabel(), border = a.newLabel(), past = a.newLabel(), leave = a.newLabel(),
                held = a.newLabel();
    a.bind(frame);
    a.bind(border);
    // $D012 holds only the low eight bits of the raster line, but 251 + 256 = 507 is beyond the
    // last line, so the match comes once per frame.
    a.emit(LDA, Absolute, kVicRaster);
    a.emit(CMP, Immediate, kVerticalBlankLine);
    a.emit(BNE, Relative, border);
    a.emit(LDA, Absolute, kVicMemory);
    // Flips between the two values without a variable for which picture is up. At the default
    // addresses they are $A8 and $EC, which differ by $44: $A8 EOR $44 = $EC, and the same again
    // leads back.
    a.emit(EOR, Immediate, firstD018 ^ secondD018);
    a.emit(STA, Absolute, kVicMemory);
    // Any key down: all columns driven low, a row reads low.
    a.store(kCia1PortA, 0x00);
    a.emit(LDA, Absolute, kCia1PortB);
    a.emit(CMP, Immediate, 0xFF);
    a.emit(BNE, Relative, leave);
    // The work above takes less time than one raster line. Without waiting for the line to pass,
    // the loop would find 251 again and switch several times in one frame.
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
    // The columns go back before CLI, so the KERNAL's interrupt finds the port as it left it.
    a.copy(savedColumns, kCia1PortA);
    a.emit(CLI);
    emitDisplayRestore(a, saved);
    a.emit(RTS);
    emitSavedState(a, saved);
    a.bind(savedColumns);
    a.byte(0);

    const std::vector<std::uint8_t> code = a.finish();
    CheckParts({{"the first character set", charsetAt, kCharsetSize, 0x800, true},
                {"the first screen", screenAt, kScreenSize, 0x400, true},
                {"the colour-RAM copy", coloursAt, kScreenSize, 1, false, true},
                {"the second character set", secondCharsetAt, kCharsetSize, 0x800, true},
                {"the second screen", secondScreenAt, kScreenSize, 0x400, true}},
               layout, codeStart + code.size());
    PrgImage image(layout.loadAddress);
    // RUN looks for a BASIC line at $0801, so the starter line is placed only when the file loads
    // there.
    if (layout.loadAddress == kBasicStart) image.place(kBasicStart, BasicStartLine(codeStart));
    image.place(codeStart, code);
    image.place(charsetAt, first.charset);
    image.place(screenAt, first.screen);
    image.place(coloursAt, colours);
    image.place(secondCharsetAt, second.charset);
    image.place(secondScreenAt, second.screen);
    return image.fileBytes();
}

}  // namespace vz::c64
