/*
 * Boils screen differences down to a small set of byte blocks. The changed stretches are
 * collected, sorted and freed of duplicates, then linked into chains where one's tail equals
 * another's head. Each chain is written out as one block with the shared bytes present once.
 * Links, overlaps and roots are indexed by a string's place in the sorted list, so that list must
 * stay as it is once they are set up.
 */
#include "c64/prg/clip_dictionary.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

#include "c64/prg/screen_delta.h"

namespace vz::c64 {

namespace {

// Shorter overlaps save too little to be worth a merge.
constexpr int kMinOverlap = 3;

// Each row's changed stretch, from its first changed byte to its last: a
// copy runs on through the unchanged bytes between.
std::vector<std::string> rowStrings(std::span<const ScreenChange> changes) {
    std::vector<std::string> out;
    for (const auto& [from, to] : changes)
        for (std::size_t row = 0; row < to.size(); row += kRowBytes) {
            const std::size_t end = std::min(to.size(), row + kRowBytes);
            std::size_t first = end, last = 0;
            for (std::size_t n = row; n < end; ++n)
                if (from[n] != to[n]) {
                    first = std::min(first, n);
                    last = n + 1;
                }
            // On an unchanged row `first` is still `end` and `last` is 0. That test comes first,
            // because the unsigned difference would wrap around.
            if (first < end && static_cast<int>(last - first) >= kMinCopy)
                out.emplace_back(reinterpret_cast<const char*>(to.data() + first), last - first);
        }
    return out;
}

// Follows the parents up to the string that stands for the whole chain, shortening the path on the
// way so later lookups take fewer steps.
int findRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> BuildClipDictionary(std::span<const ScreenChange> changes) {
    std::vector<std::string> strings = rowStrings(changes);
    std::sort(strings.begin(), strings.end());
    strings.erase(std::unique(strings.begin(), strings.end()), strings.end());
    const int n = static_cast<int>(strings.size());
    std::vector<int> next(n, -1), overlap(n, 0), parent(n);
    std::vector<bool> hasPrevious(n, false);
    std::iota(parent.begin(), parent.end(), 0);
    std::size_t longest = 0;
    for (const std::string& s : strings) longest = std::max(longest, s.size());
    // Greedy merging, the longest overlaps first: a chain's last string joins
    // another chain's first where the one ends as the other starts.
    for (int length = static_cast<int>(longest) - 1; length >= kMinOverlap; --length) {
        // Rebuilt for each length, as the keys are prefixes of exactly that many bytes. They are
        // views into `strings`, not copies. Only strings longer than the overlap take part, so a
        // link always adds at least one new byte.
        std::unordered_map<std::string_view, std::vector<int>> heads;
        for (int i = 0; i < n; ++i)
            if (!hasPrevious[i] && static_cast<int>(strings[i].size()) > length)
                heads[std::string_view(strings[i]).substr(0, length)].push_back(i);
        if (heads.empty()) continue;
        for (int i = 0; i < n; ++i) {
            if (next[i] >= 0 || static_cast<int>(strings[i].size()) <= length) continue;
            const auto it = heads.find(std::string_view(strings[i]).substr(strings[i].size() - length));
            if (it == heads.end()) continue;
            for (int j : it->second) {
                // A head may have been taken earlier in this same pass, hence the second look at
                // `hasPrevious`. Equal roots mean both strings are already in one chain. Linking
                // them would close a ring with no first string, and the output loop, which starts
                // only at first strings, would drop it.
                if (hasPrevious[j] || findRoot(parent, i) == findRoot(parent, j)) continue;
                next[i] = j;
                overlap[j] = length;
                hasPrevious[j] = true;
                parent[findRoot(parent, j)] = findRoot(parent, i);
                break;
            }
        }
    }
    std::vector<std::vector<std::uint8_t>> blocks;
    for (int i = 0; i < n; ++i) {
        if (hasPrevious[i]) continue;
        std::vector<std::uint8_t> block;
        // The first string has overlap 0 and goes in whole. ABCDE followed by CDEFG with overlap 3
        // gives ABCDEFG, 7 bytes instead of 10, and both strings can still be found in it.
        for (int s = i; s >= 0; s = next[s])
            block.insert(block.end(), strings[s].begin() + overlap[s], strings[s].end());
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}  // namespace vz::c64
