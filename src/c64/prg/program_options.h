#pragma once
// The choices a C64 program is built with beyond its pictures (a header of
// its own: the window includes it without the assembler).
#include <cstdint>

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

struct ProgramOptions {
    VideoStandards standards = VideoStandards::Both;
    Playback playback = Playback::Loop;
};

}  // namespace vz::c64
