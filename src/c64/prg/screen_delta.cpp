#include "c64/prg/screen_delta.h"

#include <algorithm>
#include <stdexcept>

namespace vz::c64 {

namespace {

constexpr int kMaxAdvance = 255;

// Appends the runs that store `literals` at `start`, the previous run having
// started at `runStart` (updated).
void appendStretch(std::vector<std::uint8_t>& out, int& runStart, int start, std::span<const std::uint8_t> literals) {
    int distance = start - runStart;
    while (distance > kMaxAdvance) {
        out.push_back(kMaxAdvance);
        out.push_back(1);
        distance -= kMaxAdvance;
    }
    std::size_t at = 0;
    while (at < literals.size()) {
        const std::size_t n = std::min<std::size_t>(kMaxRunLiterals, literals.size() - at);
        out.push_back(static_cast<std::uint8_t>(distance));
        out.push_back(static_cast<std::uint8_t>(n + 1));
        out.insert(out.end(), literals.begin() + static_cast<std::ptrdiff_t>(at),
                   literals.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        distance = static_cast<int>(n);
    }
    runStart = start + static_cast<int>(at) - distance;  // start of the last run written
}

}  // namespace

std::vector<std::uint8_t> EncodeScreenDelta(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to) {
    if (from.size() != to.size()) throw std::invalid_argument("screens differ in size");
    const int size = static_cast<int>(to.size());
    std::vector<std::uint8_t> out;
    int runStart = 0;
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
        appendStretch(out, runStart, n, to.subspan(n, end - n));
        n = end;
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::vector<int> RecordRunLengths(std::span<const std::uint8_t> record) {
    std::vector<int> runs;
    std::size_t at = 0;
    while (at + 1 < record.size() && record[at + 1] != 0) {
        const int code = record[at + 1];
        runs.push_back(code - 1);
        at += 1 + code;
    }
    return runs;
}

}  // namespace vz::c64
