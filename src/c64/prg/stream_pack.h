#pragma once
// A small LZ packing of a block of memory, for the player's start-up: what
// the KERNAL cannot load (the RAM under the KERNAL lies past the I/O area)
// travels packed in the loaded file and is unpacked at start.
//
// The stream is a list of tokens: $00-$7F: that many plus one literal bytes
// follow; $80-$FE: copy (token - $80 + 3) bytes from `distance` bytes back
// in the output, the distance in the two bytes that follow (low first);
// $FF: end.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vz::c64 {

std::vector<std::uint8_t> PackStream(std::span<const std::uint8_t> bytes);
// The bytes a stream unpacks to (nullopt when it is malformed).
std::optional<std::vector<std::uint8_t>> UnpackStream(std::span<const std::uint8_t> stream);
// Whether a stream at `streamAddress` can be unpacked to `outputAddress`
// over itself: the output never passes the next unread stream byte.
bool UnpacksInPlace(std::span<const std::uint8_t> stream, std::uint32_t streamAddress, std::uint32_t outputAddress);

}  // namespace vz::c64
