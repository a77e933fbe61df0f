#pragma once
#include <filesystem>

#include "app/application.h"
#include "input/video_reader.h"
#include "workspace/status.h"

namespace vz {

// "Open AVI": the first FrameCount positions of the first video stream (or
// all of them, when the stream ends first) into consecutive frames from the
// SourceFrame, never past frame 256; a position that cannot be decoded uses no
// frame. Then the load refresh, SourceLoaded = 1, a notice of how many frames
// were read, and training and the animation limited to those frames. A file
// that cannot be opened, has no video stream, gives no frame or stops giving
// frames (no frame within the limits' frame wait) fails with
// "could not read FILE: reason" and changes nothing.
Status OpenVideo(Application& app, const std::filesystem::path& file);
Status OpenVideoWithLimits(Application& app, const std::filesystem::path& file, const VideoReader::Limits& limits);

}  // namespace vz
