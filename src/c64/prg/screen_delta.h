#pragma once
// Compressed change from one screen to another, as the player unpacks it.
//
// A record is a list of runs, each two bytes (advance, code) followed by
// code - 1 literal bytes. A run first moves the write position on by
// `advance` from where the previous run started (from byte 0 for the first
// run), then stores its literals there. Code 0 (with advance 0) ends the
// record; code 1 stores nothing and only moves, for distances over 255. A run
// holds at most kMaxRunLiterals literals; longer stretches continue in the
// next run with advance kMaxRunLiterals.
//
// The layout serves the player's unrolled copy: the code is both its Y
// register start and the index of the copy's entry point, and the literals
// sit at Y = 2 .. code from the run's first byte.
#include <cstdint>
#include <span>
#include <vector>

namespace vz::c64 {

// Smallest gap of unchanged bytes that starts a new run; shorter gaps are
// cheaper to store as literals than the two bytes of a new run header.
inline constexpr int kMinRunGap = 3;
inline constexpr int kMaxRunLiterals = 254;

std::vector<std::uint8_t> EncodeScreenDelta(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to);

// The runs of a record: literal count of each (0 for a pure move), in order.
std::vector<int> RecordRunLengths(std::span<const std::uint8_t> record);

}  // namespace vz::c64
