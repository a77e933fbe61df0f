#pragma once
// Compressed change from one screen to the next, as the player unpacks it.
//
// A record is a list of runs, each two bytes (skip, count) followed by `count`
// literal bytes: move the write position on by `skip` screen bytes, then store
// the literals there, moving on by `count`. The pair (0, 0) ends the record.
// Long gaps use (255, 0); long literal stretches continue with (0, n).
#include <cstdint>
#include <span>
#include <vector>

namespace vz::c64 {

// Smallest gap of unchanged bytes that starts a new run; shorter gaps are
// cheaper to store as literals than the two bytes of a new run header.
inline constexpr int kMinRunGap = 3;

std::vector<std::uint8_t> EncodeScreenDelta(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to);

}  // namespace vz::c64
