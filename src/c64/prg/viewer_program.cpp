/*
 * Assembles the viewer and packs it with its picture into a .prg file. The three public overloads
 * differ only in where the colours come from and share build(), which emits display setup, a key
 * wait and the restore, then checks the layout and places the parts. The checks need the size of
 * the finished code, so they follow the assembly and precede the image. With a tune,
 * emitTuneKeyWait replaces the KERNAL key wait with a raster interrupt and a direct keyboard read.
 */
#include "c64/prg/viewer_program.h"

#include "c64/prg/memory_map.h"
#include "c64/prg/prg_image.h"
#include "c64/prg/program_layout.h"
#include "c64/prg/tune_code.h"

namespace vz::c64 {

using enum Op;
using enum Mode;

namespace {

// The key wait with a tune: the KERNAL's interrupt gives way to a raster
// interrupt at the lower border that calls play, with BASIC and KERNAL ROM
// out ($01 = $35, as the tune ran in the model); the keyboard is read
// directly, and the program ends once the key is up again.
void emitTuneKeyWait(Assembler& a, const ProgramTune& tune) {
    const Label savedPort = a.newLabel(), savedColumns = a.newLabel(), interrupt = a.newLabel(),
                nmi = a.newLabel(), wait = a.newLabel(), held = a.newLabel(), done = a.newLabel();
    // Interrupts stay off until the new vectors, the tune and the raster interrupt are all ready.
    a.emit(SEI);
    // Turns off all of CIA 1's interrupt sources; the read that follows clears one already
    // pending, which could otherwise fire at the CLI.
    a.store(kCia1Interrupts, 0x7F);
    a.emit(LDA, Absolute, kCia1Interrupts);
    // Both ports are saved before they are changed, since the exit puts these values back.
    a.copy(kProcessorPort, savedPort);
    a.copy(kCia1PortA, savedColumns);
    a.store(kProcessorPort, kAllRamWithIo);
    // With the KERNAL out, the processor takes its vectors from RAM. The NMI needs one too,
    // because SEI does not hold it off.
    for (auto [vector, target] : {std::pair{kIrqVector, interrupt}, std::pair{kNmiVector, nmi}}) {
        a.emitLow(LDA, target);
        a.emit(STA, Absolute, vector);
        a.emitHigh(LDA, target);
        a.emit(STA, Absolute, vector + 1);
    }
    EmitTuneInit(a, tune);
    a.emit(LDA, Absolute, kVicControl1);
    a.emit(AND, Immediate, 0x7F);
    a.emit(STA, Absolute, kVicControl1);
    a.store(kVicRaster, kVerticalBlankLine);
    // Writing ones clears pending VIC interrupts, so a stale one does not call play as soon as CLI
    // runs.
    a.store(kVicIrqLatch, 0x0F);
    a.store(kVicIrqEnable, 0x01);
    a.emit(CLI);
    // Zero selects every keyboard column at once, so any key pulls a bit of port B low and $FF
    // means that none is down.
    a.store(kCia1PortA, 0x00);
    a.bind(wait);
    a.emit(LDA, Absolute, kCia1PortB);
    a.emit(CMP, Immediate, 0xFF);
    a.emit(BEQ, Relative, wait);
    // The raster interrupt is stopped before the SID is cleared; a later play call could write the
    // registers again.
    a.emit(SEI);
    a.store(kVicIrqEnable, 0x00);
    a.store(kVicIrqLatch, 0x0F);
    EmitSidSilence(a);
    a.bind(held);
    a.emit(LDA, Absolute, kCia1PortB);
    a.emit(CMP, Immediate, 0xFF);
    a.emit(BNE, Relative, held);
    a.copy(savedColumns, kCia1PortA);
    // The ROMs must be back before the CLI below, because the KERNAL's handler serves interrupts
    // from then on.
    a.copy(savedPort, kProcessorPort);
    // Turns CIA 1's timer A interrupt back on, which drives the KERNAL's keyboard scan.
    a.store(kCia1Interrupts, 0x81);
    a.emit(CLI);
    // Jumps over the handler and the two saved bytes, which lie in the middle of the code.
    a.emit(JMP, Absolute, done);

    a.bind(interrupt);
    a.saveRegisters();
    // Acknowledges the raster interrupt; left pending, it would fire again right after the RTI.
    a.store(kVicIrqLatch, 0x01);
    EmitTunePlay(a, tune);
    a.restoreRegisters();
    // The raster handler falls through to this RTI, and an NMI comes straight here, so it returns
    // without doing anything.
    a.bind(nmi);
    a.emit(RTI);
    for (Label l : {savedPort, savedColumns}) {
        a.bind(l);
        a.byte(0);
    }
    a.bind(done);
}

std::vector<std::uint8_t> build(std::span<const std::uint8_t, 2048> charset, std::span<const std::uint8_t, 1000> screen,
                                CharacterMode mode, const std::uint8_t* colours, const SharedColours& shared,
                                const ProgramLayout& layout, const ProgramTune* tune) {
    const std::uint16_t codeStart = CodeStartOf(layout);
    const std::uint16_t charsetAt = CharsetOf(layout, kCharsetAddress), screenAt = ScreenOf(layout, kScreenAddress);
    // Keeps the colours at a fixed distance from the screen, wherever that lies: $2800 and $2C00
    // become $6800 and $6C00 in bank 1.
    const auto coloursAt = static_cast<std::uint16_t>(screenAt + (kViewerColoursAddress - kScreenAddress));
    Assembler a(codeStart);
    const SavedState saved = newSavedState(a, layout.vicBank);
    DisplayStyle style = DisplayStyle::of(mode, shared);
    style.d018 = D018Of(screenAt, charsetAt);
    style.vicBank = layout.vicBank;
    emitDisplaySetup(a, saved, style);
    // Each cell's own colour over the fill.
    if (colours) emitColourRamCopy(a, coloursAt);

    if (tune) {
        emitTuneKeyWait(a, *tune);
    } else {
        // The KERNAL's interrupt still runs here and fills the key buffer; GETIN returns 0 while
        // it is empty.
        const Label waitKey = a.newLabel();
        a.bind(waitKey);
        a.emit(JSR, Absolute, kKernalGetin);
        a.emit(CMP, Immediate, 0);
        a.emit(BEQ, Relative, waitKey);
    }

    emitDisplayRestore(a, saved);
    a.emit(RTS);
    // Placed after the RTS, so these bytes are never run as code.
    emitSavedState(a, saved);
    const std::vector<std::uint8_t> code = a.finish();

    std::vector<Part> parts{{"the character set", charsetAt, kCharsetSize, 0x800, true},
                            {"the screen", screenAt, kScreenSize, 0x400, true}};
    // The VIC does not read this copy, so it needs no alignment or bank, but it must stay clear of
    // BASIC's ROM.
    if (colours) parts.push_back({"the colour-RAM copy", coloursAt, kScreenSize, 1, false, true});
    CheckParts(parts, layout, codeStart + code.size());
    if (tune) {
        // Starts at the load address rather than codeStart, so that the BASIC line is protected
        // from the tune as well.
        std::vector<MemoryRange> needed{
            {"the viewer's code", layout.loadAddress, static_cast<std::uint16_t>(codeStart + code.size() - 1)}};
        for (const Part& p : parts)
            needed.push_back({p.name, p.address, static_cast<std::uint16_t>(p.address + p.size - 1)});
        CheckTuneMemory(*tune, needed);
    }
    PrgImage image(layout.loadAddress);
    if (tune) image.place(tune->loadAddress, tune->data);
    // At any other load address there is no BASIC line, and the code itself is the first thing in
    // the program.
    if (layout.loadAddress == kBasicStart) image.place(kBasicStart, BasicStartLine(codeStart));
    image.place(codeStart, code);
    image.place(charsetAt, charset);
    image.place(screenAt, screen);
    if (colours) image.place(coloursAt, std::span<const std::uint8_t>(colours, 1000));
    return image.fileBytes();
}

}  // namespace

std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             const SharedColours& shared, const ProgramLayout& layout,
                                             const ProgramTune* tune) {
    // Without a colour list no colour-RAM copy is emitted or stored, and the cells keep the fill
    // from `shared`.
    return build(charset, screen, mode, nullptr, shared, layout, tune);
}

std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             std::span<const std::uint8_t, 1000> colours,
                                             const ProgramLayout& layout, const ProgramTune* tune) {
    return build(charset, screen, mode, colours.data(), SharedColours{}, layout, tune);
}

std::vector<std::uint8_t> BuildViewerProgram(std::span<const std::uint8_t, 2048> charset,
                                             std::span<const std::uint8_t, 1000> screen, CharacterMode mode,
                                             std::span<const std::uint8_t, 1000> colours, const SharedColours& shared,
                                             const ProgramLayout& layout, const ProgramTune* tune) {
    return build(charset, screen, mode, colours.data(), shared, layout, tune);
}

}  // namespace vz::c64
