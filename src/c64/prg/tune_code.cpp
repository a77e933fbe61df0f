/*
 * Checks a tune's memory against the program that carries it, and emits the 6502 code that starts,
 * plays and silences it. The check compares named ranges through OverlapMessage, while the
 * emitters only append instructions to the caller's assembler. The caller therefore sets up
 * interrupts and the memory configuration around them.
 */
#include "c64/prg/tune_code.h"

#include "c64/prg/program_layout.h"

namespace vz::c64 {

using enum Op;
using enum Mode;

namespace {
constexpr std::uint16_t kSidBase = 0xD400;
constexpr int kSidRegisters = 0x19;
}  // namespace

std::vector<MemoryRange> TuneRanges(const ProgramTune& tune) {
    // The last address is inclusive: $800 bytes at $1000 give $1000-$17FF.
    std::vector<MemoryRange> out{{"tune data", tune.loadAddress,
                                  static_cast<std::uint16_t>(tune.loadAddress + tune.data.size() - 1)}};
    out.insert(out.end(), tune.written.begin(), tune.written.end());
    return out;
}

MemoryRange TuneForbiddenHighMemory() { return {"the I/O area, the copy code and the vectors", 0xD000, 0xFFFF}; }

void CheckTuneMemory(const ProgramTune& tune, const std::vector<MemoryRange>& needed) {
    std::vector<MemoryRange> ram = needed;
    ram.push_back(TuneForbiddenHighMemory());
    // $D400-$D7FF is absent from this list, so a tune's writes to the SID pass.
    const std::vector<MemoryRange> io{{"the VIC registers", 0xD000, 0xD3FF},
                                      {"colour RAM", 0xD800, 0xDBFF},
                                      {"the CIAs", 0xDC00, 0xDDFF}};
    std::string why;
    // Both messages are gathered before throwing, so one refusal reports RAM and I/O clashes
    // together.
    for (const auto& message : {OverlapMessage(TuneRanges(tune), ram), OverlapMessage(tune.ioWritten, io)})
        if (message) {
            if (!why.empty()) why += "; ";
            why += *message;
        }
    if (!why.empty()) throw LayoutError(why);
}

void EmitTuneInit(Assembler& a, const ProgramTune& tune) {
    a.emit(LDA, Immediate, (tune.song - 1) & 0xFF);
    a.emit(JSR, Absolute, tune.initAddress);
}

void EmitTunePlay(Assembler& a, const ProgramTune& tune) { a.emit(JSR, Absolute, tune.playAddress); }

void EmitSidSilence(Assembler& a) {
    const Label clear = a.newLabel();
    a.emit(LDA, Immediate, 0);
    // X runs from 24 down to 0; the next DEX gives $FF, whose sign bit ends the BPL loop. A and X
    // are overwritten.
    a.emit(LDX, Immediate, kSidRegisters - 1);
    a.bind(clear);
    a.emit(STA, AbsoluteX, kSidBase);
    a.emit(DEX);
    a.emit(BPL, Relative, clear);
}

}  // namespace vz::c64
