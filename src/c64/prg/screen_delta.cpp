#include "c64/prg/screen_delta.h"

#include <algorithm>
#include <stdexcept>

namespace vz::c64 {

namespace {

void appendRun(std::vector<std::uint8_t>& out, int skip, std::span<const std::uint8_t> literals) {
    while (skip > 255) {
        out.push_back(255);
        out.push_back(0);
        skip -= 255;
    }
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(255, literals.size() - at);
        out.push_back(static_cast<std::uint8_t>(skip));
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), literals.begin() + at, literals.begin() + at + n);
        at += n;
        skip = 0;
    } while (at < literals.size());
}

}  // namespace

std::vector<std::uint8_t> EncodeScreenDelta(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to) {
    if (from.size() != to.size()) throw std::invalid_argument("screens differ in size");
    const int size = static_cast<int>(to.size());
    std::vector<std::uint8_t> out;
    int position = 0;  // where the player's write position stands
    int n = 0;
    while (true) {
        while (n < size && from[n] == to[n]) ++n;
        if (n == size) break;
        // A stretch of changes, swallowing gaps shorter than kMinRunGap.
        int end = n + 1;
        while (true) {
            int next = end;
            while (next < size && from[next] == to[next]) ++next;
            if (next == size || next - end >= kMinRunGap) break;
            end = next + 1;
        }
        appendRun(out, n - position, to.subspan(n, end - n));
        position = end;
        n = end;
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

}  // namespace vz::c64
