#pragma once
// PSID tunes (versions 1-4), read as hostile input. The layout follows the
// SID file format description of the High Voltage SID Collection
// (SID_file_format.txt, http://hvsc.de/download/C64Music/DOCUMENTS/SID_file_format.txt):
// a big-endian header, then the C64 data.
//
// What the tool's programs can play decides what is refused, each with a line
// saying why:
// - RSID tunes: they expect a real C64 environment (their own interrupts,
//   KERNAL, CIA timing), which a picture program cannot give them;
// - a play address of 0 (the tune installs its own interrupt) and the
//   Compute! Sidplayer flag (the data needs a player the file lacks);
// - a song timed by a CIA (its speed bit set): the programs call play once
//   per frame from their raster interrupt.
// Load address 0 in the header means the data's first two bytes hold it (little
// endian), as the description says; init 0 means the load address; start song
// 0 means song 1. The data must be at least one byte, end within 64 KiB and
// start above the stack page; init and play must lie within it.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "c64/sid/memory_ranges.h"

namespace vz::c64 {

struct PsidError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class TuneClock { Unknown, Pal, Ntsc, Both };

inline constexpr std::size_t kPsidV1HeaderSize = 0x76;
inline constexpr std::size_t kPsidV2HeaderSize = 0x7C;
// The largest file worth reading: a version 2+ header, a load address and 64 KiB.
inline constexpr std::size_t kPsidMaxFileSize = kPsidV2HeaderSize + 2 + 0x10000;

struct PsidTune {
    int version = 0;
    std::uint16_t loadAddress = 0;
    std::uint16_t initAddress = 0;
    std::uint16_t playAddress = 0;
    int songs = 1;
    int startSong = 1;
    std::uint32_t speed = 0;  // bit n set: song n+1 timed by a CIA (songs above 32 share bit 31)
    std::uint16_t flags = 0;  // version 2+; 0 in version 1
    TuneClock clock = TuneClock::Unknown;
    std::uint16_t secondSidAddress = 0;  // $Dxx0 from version 3, 0 when none
    std::uint16_t thirdSidAddress = 0;   // version 4
    std::string name, author, released;  // Windows-1252 bytes as written, up to 32 each
    std::vector<std::uint8_t> data;      // the C64 bytes from loadAddress on

    bool ciaTimed(int song) const;  // song 1..songs
    MemoryRange memory() const;     // "tune data" from the load address to its last byte
};

// Throws PsidError naming the first fault.
PsidTune ParsePsid(std::span<const std::uint8_t> file);

// The song to play: `song` (1..songs) or the tune's start song when 0. Throws
// PsidError when it is out of range or timed by a CIA.
int ChosenSong(const PsidTune& tune, int song);

}  // namespace vz::c64
