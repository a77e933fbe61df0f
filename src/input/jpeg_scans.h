#pragma once
// The number of scans in JPEG data, counted from its markers without decoding.
// Header only: the video reader, built into its module without the rest of the
// input code, holds frames to the same cap as the picture reader.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vz {

// Most scans a JPEG picture or video frame may have. Encoders write about ten
// for a progressive picture and a script with one scan per coefficient band
// and bit a few dozen more; each scan costs a pass over all coefficients, so
// data that repeats a refinement scan thousands of times would take minutes.
inline constexpr int kMaxJpegScans = 256;

// Start-of-scan markers in `b`, up to `stopAfter` (counting stops there).
// Segment lengths are followed, so bytes inside headers and comments are not
// taken for markers; entropy-coded data ends at the first marker that is not
// a restart or a stuffed byte. Damaged data is counted as far as it goes.
inline int CountJpegScans(std::span<const std::uint8_t> b, int stopAfter = kMaxJpegScans + 1) {
    int scans = 0;
    std::size_t at = 0;
    while (at + 1 < b.size() && scans < stopAfter) {
        if (b[at] != 0xFF) return scans;
        while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
        if (at + 1 >= b.size()) break;
        const std::uint8_t marker = b[at++];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9) continue;  // another picture may follow (interlaced frames hold two)
        if (at + 2 > b.size()) break;
        const std::size_t len = (std::size_t(b[at]) << 8) | b[at + 1];
        if (len < 2) return scans;
        at += len;
        if (marker != 0xDA) continue;
        ++scans;
        while (at + 1 < b.size()) {
            if (b[at] == 0xFF) {
                const std::uint8_t next = b[at + 1];
                if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
                at += (next == 0xFF) ? 1 : 2;
            } else {
                ++at;
            }
        }
    }
    return scans;
}

}  // namespace vz
