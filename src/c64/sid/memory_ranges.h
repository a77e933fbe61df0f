#pragma once
// Named address ranges of C64 memory, and the one-line refusal when a tune's
// ranges meet those a program needs.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vz::c64 {

struct MemoryRange {
    std::string name;
    std::uint16_t first = 0;
    std::uint16_t last = 0;  // inclusive, so $FFFF can end a range
};

std::string HexAddress(std::uint16_t address);  // "$0801"
std::string Describe(const MemoryRange& range);  // "screen $0400-$07E7"

// Ranges over the addresses set in `marked` (65,536 flags), merged where they touch.
std::vector<MemoryRange> RangesOf(std::span<const bool> marked, const std::string& name);

// Every pair of a tune range and a needed range that share an address, named
// in one line ("...: tune data $1000-$17FF meets screen $0400-$1003"); nothing
// when they keep apart.
std::optional<std::string> OverlapMessage(std::span<const MemoryRange> tune, std::span<const MemoryRange> needed);

}  // namespace vz::c64
