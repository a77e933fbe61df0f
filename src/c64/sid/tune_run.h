#pragma once
// Runs a PSID tune in the tool's 6502 model as a program would: init once
// with the song, then play once per frame. Reports what the rate and memory
// checks need: the worst play call's cycles and the memory the tune wrote.
//
// The model is the bare CPU over 64 KiB of RAM: the tune's data loaded, all
// else zero, I/O reads answer 0 (a tune that waits on a register never
// returns and is refused). $01 starts at $35 (all ROM out, I/O in), as the
// programs set it around their calls into the tune. Running into a ROM the tune's $01 banks in (KERNAL or
// BASIC), an undocumented opcode, decimal mode or BRK refuses the tune, as
// does a call that does not return within the instruction cap.
#include <cstdint>
#include <vector>

#include "c64/sid/memory_ranges.h"
#include "c64/sid/psid_file.h"

namespace vz::c64 {

struct TuneRunLimits {
    int playCalls = 3000;                         // one minute of PAL frames
    std::uint64_t initInstructions = 2'000'000;   // init may clear or unpack memory
    std::uint64_t playInstructions = 100'000;     // some five frames' worth of cycles
};

struct TuneRun {
    int song = 1;
    int initCycles = 0;       // JSR init to its RTS
    int worstPlayCycles = 0;  // the longest JSR play, its RTS included
    // RAM the tune wrote outside the stack page ("tune writes"), and I/O
    // registers it wrote while $01 banked the I/O area in ("tune I/O writes").
    std::vector<MemoryRange> written;
    std::vector<MemoryRange> ioWritten;
};

// $01 while the tune runs: all ROM out, I/O in ($35), so the data may lie anywhere.
inline constexpr std::uint8_t kTuneBankRegister = 0x35;

// Throws PsidError naming the call (init, or play with its frame) that failed.
TuneRun RunTune(const PsidTune& tune, int song, const TuneRunLimits& limits = {});

}  // namespace vz::c64
