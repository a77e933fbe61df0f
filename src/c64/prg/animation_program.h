#pragma once
// The animation player: shows screens in a loop at a chosen rate, without
// tearing, until a key is pressed.
//
// Memory while it plays (BASIC and KERNAL ROM banked out; the I/O area too
// while a picture is unpacked):
//   $0801-$080C  BASIC line "10 SYS2061"
//   $080D-       player code, its variables, the record address tables, then records
//   ...-$1FFF    records that fit below the character set
//   $2000-$27FF  character set
//   $2800-$2BE7  screen 0 (holds picture 0 at load time)
//   $2C00-$2FE7  screen 1 (holds the last picture at load time)
//   $3000-$CFFF  the remaining records
//   $D000-$DFFF  records past those, under the I/O area
//   $E000-$E6FF  the unrolled copy and its entry table, built at start (on a
//                cartridge past the record tables instead)
//   $E700-$FFF9  records past those, under the KERNAL
// Records above $CFFF cannot be loaded where they go: then all records from
// $3000 up travel packed in the file and are unpacked at start (in place; a
// key pressed meanwhile ends the player right after).
//
// Started again on the memory a run left (RUN after a key): the unpack is
// skipped, and two more records write the screens back to a state that plays
// as the first start does (see RestoreRecords).
//
// Picture t is built in screen t mod 2, which still holds picture t - 2.
// Record t holds the change to picture t from picture t - 1 (the player
// unpacks records t - 1 and t) or, when that is too slow for the rate, from
// picture t - 2 (one record, but more bytes when the changes are sparse);
// indices count round the loop. Records may copy bytes of records placed
// before them (see screen_delta.h). A raster interrupt in the lower border
// counts PAL frames and switches $D018 when the picture is due and built; a
// picture built late is shown at once if the beam is in a border, else at the
// next interrupt.
//
// With colours, colour RAM (which has no second buffer) gets its own record
// per picture (picture t - 1 to t), written forward from the lower border in
// the same interrupt as the switch, ahead of the beam.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "c64/prg/assembler.h"
#include "c64/prg/display_code.h"
#include "c64/prg/frame_codes.h"
#include "c64/prg/program_options.h"
#include "c64/prg/program_tune.h"
#include "c64/prg/shared_colours.h"

namespace vz::c64 {

inline constexpr int kMinFramesPerSecond = 1;
inline constexpr int kMaxFramesPerSecond = 50;  // one picture per PAL frame
inline constexpr int kPalFramesPerSecond = 50;
inline constexpr int kMaxInterlacedFramesPerSecond = 25;  // both sets of every picture shown

// The program as source can show it: the player's code and the named places
// of what lies around it (tables, records, sets, screens).
struct PlayerListing {
    Listing code;
    std::vector<std::pair<std::uint16_t, std::string>> places;  // in memory order
};

struct AnimationProgram {
    std::vector<std::uint8_t> file;            // the .prg, empty when the pictures do not fit
    // The most leading pictures that fit in memory at a plan that keeps the
    // rate (or at any plan, when none does); all when file is set.
    int framesThatFit = 0;
    std::vector<std::uint16_t> recordAddress;  // where record i sits in C64 memory
    std::uint16_t tableAddress = 0;            // low-byte table; the high bytes follow it
    int recordStep = 1;                        // record t turns picture t - recordStep into t
    bool packed = false;                       // records from $3000 up travel packed (some lie above $CFFF)
    // Pictures (counting from 0) that cannot be built in the time the rate
    // gives them, and the highest rate at which every picture is in time.
    std::vector<int> lateFrames;
    int highestRate = kMaxFramesPerSecond;
    // Pictures whose colour changes cannot all be written ahead of the beam.
    std::vector<int> tornColourFrames;
    // On a cartridge: where each record starts in its ROM, counted from bank
    // 0's $8000 in 16 KiB banks, and how many banks the image fills.
    std::vector<std::uint32_t> cartridgeRecordAt;
    int cartridgeBanks = 0;
    // With entry points: where vz_init and vz_next_frame are.
    std::uint16_t initAddress = 0, nextFrameAddress = 0;
    PlayerListing listing;
};

// Interlaced: a second character set and one more screen per picture, shown
// on the frames between the first's (the two alternate every frame, each
// picture's pair in its one colour RAM). Each of the two screen buffers then
// holds a screen of either set:
//   $2000-$27FF first set, $2800-$2FFF second set,
//   $3000/$3800 buffer 0 (first, second), $3400/$3C00 buffer 1,
// and the records from $3000 up start at $4000 instead.
struct AlternateFrames {
    std::array<std::uint8_t, 2048> charset{};
    std::vector<ScreenBytes> screens;  // one per picture; empty: one set
};

struct PlayerOptions {
    AlternateFrames alternate;
    VideoStandards standards = VideoStandards::Both;
    // Ping-pong plays the pictures as the loop 0 .. n-1, n-2 .. 1 (at most
    // 129 pictures); late and torn pictures are named by their index in
    // `screens`, the record addresses in the order played.
    Playback playback = Playback::Loop;
    // The first set and screen (the other screens follow it 1 KB apart, the
    // second set the first), the bank and the code; the records fill the
    // memory around them. An impossible layout throws LayoutError.
    ProgramLayout layout;
    // vz_init and vz_next_frame in the player too, for a program of the
    // developer's own that keeps its interrupt and calls vz_next_frame once a
    // frame in the lower border (see animation_program.cpp). Each picture
    // must then be built within one frame.
    bool entryPoints = false;
    // A tune: loaded where it belongs (the records keep around its memory),
    // init called at start, play once per frame at the end of the raster
    // interrupt; its worst play time counts in the rate check. A tune whose
    // memory meets the code, tables, sets or screens throws LayoutError.
    std::optional<ProgramTune> tune;
    // The player on an EasyFlash cartridge: `file` is then the .crt image
    // (at most 1 MiB). Its start code copies the player, its tables, sets and
    // screens into RAM; the records stay in the banks after them, and the
    // player unpacks each straight from the 16 KiB ROM window, interrupts on
    // (they come through the KERNAL's entry while the ROMs are in). The code
    // and the unrolled copy (past the tables) keep out of the window. A key
    // restarts into BASIC with the cartridge off. No entry points.
    bool cartridge = false;
};

// framesPerSecond must be 1..50 and screens non-empty, 256 at most; colours
// empty (colour RAM filled once, as the viewer does) or one per screen, the
// values written to $D800 (throws std::invalid_argument). `shared`: the
// multicolour background registers for the whole clip and the colour-RAM fill
// (which colours, when given, write over); the classic greys by default.
AnimationProgram BuildAnimationProgram(std::span<const std::uint8_t, 2048> charset,
                                       const std::vector<ScreenBytes>& screens, int framesPerSecond,
                                       CharacterMode mode, const std::vector<ScreenBytes>& colours = {},
                                       const SharedColours& shared = {}, const PlayerOptions& options = {});

}  // namespace vz::c64
