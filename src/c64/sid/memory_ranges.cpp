/*
 * Turns address flags into named ranges, finds where two lists of ranges meet and words the
 * clashes as one line. Ends are inclusive throughout, and both the merging and the overlap test
 * rely on that.
 */
#include "c64/sid/memory_ranges.h"

#include <cstdio>

namespace vz::c64 {

std::string HexAddress(std::uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", static_cast<unsigned>(address));
    return text;
}

std::string Describe(const MemoryRange& range) {
    return range.name + " " + HexAddress(range.first) + "-" + HexAddress(range.last);
}

std::vector<MemoryRange> RangesOf(std::span<const bool> marked, const std::string& name) {
    std::vector<MemoryRange> ranges;
    // Capped at 65,536 flags so that the positions fit the 16-bit ends.
    const std::size_t size = std::min<std::size_t>(marked.size(), 0x10000);
    for (std::size_t a = 0; a < size;) {
        if (!marked[a]) {
            ++a;
            continue;
        }
        // b moves to the last flag set in a row: flags 5, 6 and 9 give $0005-$0006 and
        // $0009-$0009.
        std::size_t b = a;
        while (b + 1 < size && marked[b + 1]) ++b;
        ranges.push_back({name, static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b)});
        a = b + 1;
    }
    return ranges;
}

std::optional<std::string> OverlapMessage(std::span<const MemoryRange> tune, std::span<const MemoryRange> needed) {
    std::string pairs;
    for (const MemoryRange& t : tune)
        for (const MemoryRange& n : needed) {
            // Ranges are apart only when one ends before the other begins; a single shared address
            // counts as meeting.
            if (t.last < n.first || n.last < t.first) continue;
            if (!pairs.empty()) pairs += "; ";
            pairs += Describe(t) + " meets " + Describe(n);
        }
    if (pairs.empty()) return std::nullopt;
    return "the tune's memory overlaps what the program needs: " + pairs;
}

}  // namespace vz::c64
