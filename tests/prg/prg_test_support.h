#pragma once
// Shared pieces of the C64 program tests: a small trained-looking workspace,
// an independent record unpacker, a renderer of the simulated VIC screen and
// a reader of the BASIC start line.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/application.h"
#include "c64/prg/frame_codes.h"
#include "c64_machine.h"

namespace vz::prgtest {

using Screen = std::array<std::uint8_t, 1000>;

// Codebook8x8: 256 varied codewords (gradients, stripes, noise), shown and
// converted. Frames firstFrame..: a still gradient with a moving bright square
// and a noisy top band, so each frame differs from the last in part.
void FillCodebook(Workspace& ws, std::uint32_t seed);
void FillFrames(Workspace& ws, int firstFrame, int frames, std::uint32_t seed);
// Each training frame encoded the way the window encodes the selected frame
// (DestImage and ScreenCodes hold the last; the settings are put back).
std::vector<Screen> EncodedTrainingFrames(Workspace& ws);
// Frames of pure noise: every cell changes from frame to frame.
void FillNoiseFrames(Workspace& ws, int firstFrame, int frames, std::uint32_t seed);

// The player's pictures of a camera pan (FillPanningFrames) over a fixed
// codebook: `rows` of the 25 pan, the rest stays still.
std::vector<c64::ScreenBytes> PanScreens(int frames, int pixelsPerFrame, int rows = 25);

// Pictures for a player: each changes `changes` random places from the one
// before; with `returning` the second half goes back through the first (so
// the wrap to picture 0 changes no more); with `colours` each has colour RAM
// of its own (a bright row that moves down).
struct Clip {
    std::vector<Screen> screens, colours;
};
Clip RandomClip(int count, int changes, bool colours, bool returning, std::uint32_t seed);

// Applies one record to a screen: runs of (advance from the previous run's
// start, code, then code - 1 literals, or for codes from 128 a copy of
// code - 127 bytes from the address that follows, read through `memory`),
// ended by (0, 0). Returns the record's length; nullopt when it is malformed,
// runs past the screen, or copies without `memory`.
std::optional<std::size_t> ApplyRecord(std::span<const std::uint8_t> record, Screen& screen,
                                       const std::function<std::uint8_t(std::uint16_t)>& memory = {});

// Frames each of `count` pictures stays on screen at a rate: picture k is
// shown at the frame nearest to k x frame rate / fps, the frame rate that of
// the timing (PAL 50.12 Hz: at 25 fps 2, 2, ... and every 200th picture 3).
std::vector<int> DurationsAtRate(int fps, int count, const sim::VideoTiming& timing = sim::kPal);

// What one displayed frame (raster lines 51-250) showed: the $D018 value in
// force, the screen it selects and colour RAM as that frame was drawn.
struct ShownFrame {
    std::uint8_t d018;
    Screen screen, colours;
    std::uint64_t frame;  // the machine's frame count
};
// The displayed frames from the one $D018 write `first` takes effect in
// (the start-up's write, wherever it falls, from the next frame) to the last
// a later write starts: a write at raster lines 251 and up counts for the
// next frame, below 51 for its own.
std::vector<ShownFrame> ShownFrames(const sim::C64Machine& m, std::size_t first);
// The displayed frame a $D018 write is first seen in.
std::uint64_t DisplayedFrame(const sim::D018Write& w);
// The writes after `first` on displayed lines (51-250), which tear the picture.
std::vector<std::size_t> WritesOnDisplayedLines(const sim::C64Machine& m, std::size_t first);

// The SYS address of a "10 SYS<digits>" line at $0801 of a loaded machine;
// nullopt when the bytes do not form exactly that program.
std::optional<std::uint16_t> SysAddressOfBasicLine(const sim::C64Machine& m);

// The 320x200 grey picture the VIC would show in character mode, from the
// machine's registers ($D018, $D016, $D021-$D023, $DD00 bank) and memory.
std::vector<std::uint8_t> RenderCharacterScreen(const sim::C64Machine& m);
// The same with `screen` and `colourRam` in place of the machine's, and the
// character set `d018` selects (a player's picture as it was shown).
std::vector<std::uint8_t> RenderCharacterScreen(const sim::C64Machine& m, std::uint8_t d018, const Screen& screen,
                                                const Screen& colourRam);

// The colour number (0-15) of each pixel, as the two above read the machine.
std::vector<std::uint8_t> RenderCharacterColours(const sim::C64Machine& m);
std::vector<std::uint8_t> RenderCharacterColours(const sim::C64Machine& m, std::uint8_t d018, const Screen& screen,
                                                 const Screen& colourRam);

// Grey level of a C64 colour number as the conversion uses it (black, dark grey,
// grey, light grey, white); -1 for any other colour.
int GreyOfColour(int colour);

}  // namespace vz::prgtest
