#pragma once
// The bytes a clip's records copy from, laid down before the records: the
// changed stretches of each screen row, merged where one's end is another's
// start. In a pan a row comes back a few pictures later moved by whole
// characters, so its strings chain into one long string per row and phase,
// and each changed row of a record becomes a single copy.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vz::c64 {

inline constexpr int kRowBytes = 40;

using ScreenChange = std::pair<std::span<const std::uint8_t>, std::span<const std::uint8_t>>;  // from, to

// The dictionary as blocks (one per chain of strings), each placed whole.
std::vector<std::vector<std::uint8_t>> BuildClipDictionary(std::span<const ScreenChange> changes);

}  // namespace vz::c64
