#pragma once
// Shared pieces of the C64 program tests: a small trained-looking workspace,
// an independent record unpacker, a renderer of the simulated VIC screen and
// a reader of the BASIC start line.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/application.h"
#include "c64_machine.h"

namespace vz::prgtest {

using Screen = std::array<std::uint8_t, 1000>;

// Codebook8x8: 256 varied codewords (gradients, stripes, noise), shown and
// converted. Frames firstFrame..: a still gradient with a moving bright square
// and a noisy top band, so each frame differs from the last in part.
void FillCodebook(Workspace& ws, std::uint32_t seed);
void FillFrames(Workspace& ws, int firstFrame, int frames, std::uint32_t seed);
// Frames of pure noise: every cell changes from frame to frame.
void FillNoiseFrames(Workspace& ws, int firstFrame, int frames, std::uint32_t seed);

// Applies one record (skip, count, literals... ended by 0, 0) to a screen;
// nullopt when the record is malformed or runs past the screen.
std::optional<std::size_t> ApplyRecord(std::span<const std::uint8_t> record, Screen& screen);

// The SYS address of a "10 SYS<digits>" line at $0801 of a loaded machine;
// nullopt when the bytes do not form exactly that program.
std::optional<std::uint16_t> SysAddressOfBasicLine(const sim::C64Machine& m);

// The 320x200 grey picture the VIC would show in character mode, from the
// machine's registers ($D018, $D016, $D021-$D023, $DD00 bank) and memory.
std::vector<std::uint8_t> RenderCharacterScreen(const sim::C64Machine& m);

// Grey level of a C64 colour number as the conversion uses it (black, dark grey,
// grey, light grey, white); -1 for any other colour.
int GreyOfColour(int colour);

}  // namespace vz::prgtest
