#pragma once
// The animation player: shows screens in a loop at a chosen rate, without
// tearing, until a key is pressed.
//
// Memory while it plays (BASIC ROM banked out):
//   $0801-$080C  BASIC line "10 SYS2061"
//   $080D-       player code, its variables, the record address table
//                (low bytes, then high bytes, one per picture), then records
//   ...-$1FFF    records that fit below the character set
//   $2000-$27FF  character set
//   $2800-$2BE7  screen 0 (holds picture 0 at load time)
//   $2C00-$2FE7  screen 1 (holds the last picture at load time)
//   $3000-$CFFF  the remaining records
//
// Picture t is built in screen t mod 2, which still holds picture t - 2: the
// player unpacks record t - 1 (picture t-2 -> t-1) and record t (t-1 -> t)
// into it, then waits for the rate and switches $D018 in the lower border.
// Record i holds the change from picture i - 1 to picture i (record 0: from
// the last picture to picture 0), so the loop closes.
#include <cstdint>
#include <span>
#include <vector>

#include "c64/prg/display_code.h"
#include "c64/prg/frame_codes.h"

namespace vz::c64 {

inline constexpr int kMinFramesPerSecond = 1;
inline constexpr int kMaxFramesPerSecond = 50;  // one picture per PAL frame
inline constexpr int kPalFramesPerSecond = 50;

struct AnimationProgram {
    std::vector<std::uint8_t> file;            // the .prg, empty when the pictures do not fit
    int framesThatFit = 0;                     // the most leading pictures that fit (all when file is set)
    std::vector<std::uint16_t> recordAddress;  // where record i sits in C64 memory
    std::uint16_t tableAddress = 0;            // low-byte table; the high bytes follow it
};

// The record list for a loop over `screens` (record i: screen i-1 -> screen i).
std::vector<std::vector<std::uint8_t>> LoopRecords(const std::vector<ScreenBytes>& screens);

// framesPerSecond must be 1..50 and screens non-empty (throws std::invalid_argument).
AnimationProgram BuildAnimationProgram(std::span<const std::uint8_t, 2048> charset,
                                       const std::vector<ScreenBytes>& screens, int framesPerSecond,
                                       CharacterMode mode);

}  // namespace vz::c64
