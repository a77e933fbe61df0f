#pragma once
// Frames of the first video stream of a file, decoded in memory with FFmpeg
// and converted to RGB at their own size. Positions come in display order from
// the stream's first frame; each one is a frame or a frame that could not be
// decoded. Everything the reader holds is released when it is destroyed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

class VideoReader {
public:
    enum class Step {
        Frame,    // the next frame is in `out`
        Skipped,  // the next position could not be decoded; `out` is untouched
        End,      // no more positions
    };

    VideoReader();
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // Opens `file` (a local file only, never a URL) and the decoder of its first
    // video stream. Fails with the reason when the file cannot be read as a
    // container, has no video stream, or its video format has no decoder.
    Status open(const std::filesystem::path& file);

    // The number of frames the container states for the stream, when it states one.
    std::optional<std::int64_t> statedLength() const;

    // Decodes the next position. A frame is converted to RGB at its own size
    // and its top-left maxWidth x maxHeight part is stored into `out`.
    Step next(Picture& out, int maxWidth, int maxHeight);

    // Why the last skipped position (or the end of input) failed, for messages.
    const std::string& lastError() const { return lastError_; }

private:
    struct Handles;
    bool convert(int maxWidth, int maxHeight, Picture& out);

    std::unique_ptr<Handles> h_;
    std::string lastError_;
    bool needInput_ = false;
    bool packetHeld_ = false;  // read but not yet taken by the decoder
    bool draining_ = false;
};

}  // namespace vz
