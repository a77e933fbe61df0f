#pragma once
// Writes small video and audio files with FFmpeg's encoders and muxers, so the
// import tests make their own fixtures. Failures throw std::runtime_error.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "workspace/picture.h"

namespace vz::test {

struct VideoFixture {
    std::string container = "avi";  // muxer name: avi, mp4, matroska, nut
    std::string codec = "rawvideo";  // encoder name
    AVPixelFormat pixelFormat = AV_PIX_FMT_BGR24;
    int width = 320, height = 200;
    int maxBFrames = 0;
    AVColorRange colourRange = AVCOL_RANGE_UNSPECIFIED;
    // Video packets (0-based, in the order the encoder gives them) whose
    // payload is damaged before muxing: cut to `cutTo` bytes, or, when cutTo
    // is negative, overwritten with bytes that are no valid picture. (The AVI
    // muxer pads raw packets whose size is a multiple of the height back to a
    // full frame, so pick a cut that is not.)
    std::set<int> damagedPackets{};
    int cutTo = -1;
    // JPEG-coded damaged packets instead get their last scan written this many
    // more times (each scan a pass of the decoder over the whole frame).
    int scansAdded = 0;
};

// Fills frame `index` (already allocated in the fixture's pixel format and size).
using FrameFiller = std::function<void(AVFrame& frame, int index)>;

void WriteVideo(const std::filesystem::path& file, const VideoFixture& fixture, int frameCount,
                const FrameFiller& fill);

// Frames given as RGB pictures of the fixture's size. RGB-family pixel formats
// and grey are filled byte by byte; other formats go through swscale.
void WriteVideo(const std::filesystem::path& file, const VideoFixture& fixture, const std::vector<Picture>& frames);

// Motion JPEG in AVI whose frames have the sizes of the given pictures: each
// packet is a JPEG of its own, so the size may change from frame to frame.
void WriteMjpegOfSizes(const std::filesystem::path& file, const std::vector<Picture>& frames);

// One second of a 440 Hz tone, pcm_s16le, in `container` (wav or avi).
void WriteAudioOnly(const std::filesystem::path& file, const std::string& container);

// The first `size` bytes of `from`, into `to`.
void CopyTruncated(const std::filesystem::path& from, const std::filesystem::path& to, std::uintmax_t size);

}  // namespace vz::test
