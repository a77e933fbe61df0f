#pragma once
// The number of scans in JPEG data, counted from its markers without decoding.
// Header only: the video reader, built into its module without the rest of the
// input code, holds frames to the same cap as the picture reader.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vz {

// Most scans a JPEG picture or video frame may have. Encoders write about ten
// for a progressive picture and a script with one scan per coefficient band
// and bit a few dozen more; each scan costs a pass over all coefficients, so
// data that repeats a refinement scan thousands of times would take minutes.
inline constexpr int kMaxJpegScans = 256;

// Each scan is a pass over the whole picture; over this many scan-pixels
// (scans times width times height; about 6 s on a slow two-core machine) a
// frame is refused before it is decoded, since the decoder cannot be stopped
// inside a frame. A progressive 8192x8192 frame of the usual ten scans takes a
// seventh of it; at 256 scans, frames up to 4000x4000 fit.
inline constexpr std::uint64_t kMaxJpegScanPixels = std::uint64_t(4) << 30;

// The scans of JPEG data and the largest picture its frame headers declare.
struct JpegScanWork {
    int scans = 0;
    std::uint64_t pixels = 0;
    std::uint64_t scanPixels() const { return std::uint64_t(scans) * pixels; }
};

// Start-of-scan markers in `b`, up to `stopAfter` (counting stops there), and
// the pixels of the largest frame header (SOF) before the counting stopped.
// Segment lengths are followed, so bytes inside headers and comments are not
// taken for markers; entropy-coded data ends at the first marker that is not
// a restart or a stuffed byte. Damaged data is counted as far as it goes.
inline JpegScanWork CountJpegScanWork(std::span<const std::uint8_t> b, int stopAfter = kMaxJpegScans + 1) {
    JpegScanWork work;
    int& scans = work.scans;
    std::size_t at = 0;
    while (at + 1 < b.size() && scans < stopAfter) {
        if (b[at] != 0xFF) return work;
        while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
        if (at + 1 >= b.size()) break;
        const std::uint8_t marker = b[at++];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9) continue;  // another picture may follow (interlaced frames hold two)
        if (at + 2 > b.size()) break;
        const std::size_t len = (std::size_t(b[at]) << 8) | b[at + 1];
        if (len < 2) return work;
        // Frame headers SOF0..SOF15 (not DHT C4, JPG C8, DAC CC): precision, height, width.
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader && len >= 7 && at + 7 <= b.size()) {
            const std::uint64_t height = (std::uint64_t(b[at + 3]) << 8) | b[at + 4];
            const std::uint64_t width = (std::uint64_t(b[at + 5]) << 8) | b[at + 6];
            work.pixels = std::max(work.pixels, width * height);
        }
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
    return work;
}

inline int CountJpegScans(std::span<const std::uint8_t> b, int stopAfter = kMaxJpegScans + 1) {
    return CountJpegScanWork(b, stopAfter).scans;
}

}  // namespace vz
