#pragma once
// The pieces of a program that carry a tune: its memory checked against what
// the program needs, and the code that calls it.
#include <vector>

#include "c64/prg/assembler.h"
#include "c64/prg/program_tune.h"

namespace vz::c64 {

// The tune's load range and the RAM it writes; throws LayoutError naming
// every pair of ranges when they meet `needed` (or the tune's I/O writes meet
// the VIC, colour RAM or the CIAs).
std::vector<MemoryRange> TuneRanges(const ProgramTune& tune);
void CheckTuneMemory(const ProgramTune& tune, const std::vector<MemoryRange>& needed);

// RAM no program can share with a tune: the I/O area (which the tune cannot
// run under and LOAD cannot write), the copy code and vectors under the KERNAL.
MemoryRange TuneForbiddenHighMemory();

// LDA #song - 1 / JSR init (interrupts off, $01 = $35).
void EmitTuneInit(Assembler& a, const ProgramTune& tune);
// JSR play.
void EmitTunePlay(Assembler& a, const ProgramTune& tune);
// The SID's registers cleared, so no note hangs on after the program.
void EmitSidSilence(Assembler& a);

}  // namespace vz::c64
