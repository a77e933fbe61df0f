#pragma once
// A PSID tune as the viewer and the player carry it: its data loaded where it
// belongs, init called once with the song, play once per frame from the
// program's raster interrupt with $01 = $35 (as the tool's 6502 model ran it).
#include <cstdint>
#include <vector>

#include "c64/sid/memory_ranges.h"

namespace vz::c64 {

struct ProgramTune {
    std::uint16_t loadAddress = 0, initAddress = 0, playAddress = 0;
    std::vector<std::uint8_t> data;
    int song = 1;                          // 1..; init gets song - 1 in A
    int worstPlayCycles = 0;               // the longest play call, JSR and RTS included
    std::vector<MemoryRange> written;      // RAM init and play wrote
    std::vector<MemoryRange> ioWritten;    // I/O registers they wrote
};

// Cycles the interrupt adds around a play call (the registers kept).
inline constexpr int kTuneCallCycles = 24;

}  // namespace vz::c64
