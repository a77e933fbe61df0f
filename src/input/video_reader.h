#pragma once
// Frames of the first video stream of a file, decoded in memory with FFmpeg
// and converted to RGB. Positions come in display order from the stream's
// first frame; each one is a frame or a frame that could not be decoded.
// Everything the reader holds is released when it is destroyed.
//
// The reader opens the file itself and hands FFmpeg only its bytes: no
// protocol, playlist, reference or file-name pattern can make FFmpeg open
// anything else, and only the container formats below are read. Every wait
// is bounded: when no frame comes within the frame wait, the read stops.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "input/jpeg_scans.h"
#include "workspace/picture.h"
#include "workspace/status.h"

struct AVPacket;  // FFmpeg's

namespace vz {

class VideoReader {
public:
    enum class Step {
        Frame,     // the next frame is in `out`
        Skipped,   // the next position could not be decoded; `out` is untouched
        End,       // no more positions
        TimedOut,  // no frame within the frame wait; nothing more is read
    };

    struct Limits {
        // Longest time from opening to the first frame, and from one frame to the next.
        std::chrono::milliseconds frameWait{std::chrono::seconds(10)};
        // Also read named pipes, which may deliver data late or never (the frame
        // wait bounds them). Off: only regular files are read.
        bool pipes = false;
        // Most scans a JPEG-coded frame may have (the picture reader's cap);
        // a frame with more is skipped without being decoded.
        int maxScans = kMaxJpegScans;
        std::uint64_t maxScanPixels = kMaxJpegScanPixels;  // scans times pixels of a JPEG frame
    };

    // Largest frame read: at most kMaxFrameSide on each side.
    static constexpr int kMaxFrameSide = 8192;
    static constexpr std::int64_t kMaxFramePixels = std::int64_t(kMaxFrameSide) * kMaxFrameSide;

    VideoReader();
    explicit VideoReader(Limits limits);
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // Opens `file` (a local file only, never a URL) and the decoder of its first
    // video stream. Fails with the reason when the file cannot be read as a
    // container, has no video stream, or its video format has no decoder.
    Status open(const std::filesystem::path& file);

    // The number of frames the container states for the stream, when it states
    // one. Only a hint: the stream may hold more or fewer.
    std::optional<std::int64_t> statedLength() const;

    // Decodes the next position and stores its top-left maxWidth x maxHeight
    // part into `out` (only that part, and a margin, is converted to RGB).
    Step next(Picture& out, int maxWidth, int maxHeight);

    // Why the last skipped position (or the end of input, or the time-out) failed.
    const std::string& lastError() const { return lastError_; }

    // "no frame within N s", for the frame wait of these limits.
    static std::string timeoutText(std::chrono::milliseconds frameWait);

private:
    struct Handles;
    Status openContainer(const std::filesystem::path& file);
    bool convert(int maxWidth, int maxHeight, Picture& out);
    Step timedOut();
    // Why a JPEG frame is too much work to decode in time, or empty.
    std::string tooMuchJpegWork(const AVPacket* packet) const;

    Limits limits_;
    std::unique_ptr<Handles> h_;
    std::string lastError_;
    bool needInput_ = false;
    bool packetHeld_ = false;  // read but not yet taken by the decoder
    bool draining_ = false;
    bool stalled_ = false;
};

}  // namespace vz
