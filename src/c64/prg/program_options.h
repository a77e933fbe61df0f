#pragma once
// The choices a C64 program is built with beyond its pictures (a header of
// its own: the window includes it without the assembler).
#include <cstdint>
#include <optional>

#include "c64/prg/program_tune.h"

namespace vz::c64 {

// The machines whose timing the rate and memory checks answer for; the
// programs measure which one they run on and keep the rate on either.
enum class VideoStandards { Both, Pal, Ntsc };

// A television standard: its raster and its frame rate in 1/256 Hz.
struct VideoStandard {
    const char* name;
    int cyclesPerLine, linesPerFrame;
    int frameRate256;  // 985248 / 19656 Hz (PAL), 1022727 / 17095 Hz (NTSC)
};
inline constexpr VideoStandard kPal{"PAL", 63, 312, 12832}, kNtsc{"NTSC", 65, 263, 15315};

// How the player goes through the pictures: round and round; once, then
// the last stays until a key; or forth and back (0 .. n-1 .. 1, 0 ..).
enum class Playback { Loop, Once, PingPong };

// Where a program lies: the VIC bank (0-3, $0000/$4000/$8000/$C000), its
// first screen and character set (unset: the program's own places, the
// same offsets in the bank), and its load address (at $0801 a BASIC line
// "10 SYS" starts it; elsewhere SYS to the load address does).
struct ProgramLayout {
    int vicBank = 0;
    std::optional<std::uint16_t> screen{}, charset{};
    std::uint16_t loadAddress = 0x0801;
    bool operator==(const ProgramLayout&) const = default;
};

struct ProgramOptions {
    VideoStandards standards = VideoStandards::Both;
    Playback playback = Playback::Loop;
    ProgramLayout layout{};
    bool entryPoints = false;  // the player carries vz_init and vz_next_frame
    std::optional<ProgramTune> tune{};  // music the viewer and the player play
};

}  // namespace vz::c64
