#include "app/commands/open_video.h"

#include <algorithm>
#include <string>

#include "app/commands/load_refresh.h"
#include "input/grey_capture.h"
#include "input/video_reader.h"

namespace vz {
namespace {

constexpr int kProgressRange = 256;

// Decodes up to `positions` positions into consecutive frames from the
// SourceFrame. Returns how many frames were stored.
int ImportFrames(Application& app, VideoReader& reader, int positions) {
    Workspace& ws = app.ws;
    Picture& source = ws.picture(PictureId::Source);
    Picture frame;
    int stored = 0;
    for (int k = 0; k < positions; ++k) {
        const VideoReader::Step step = reader.next(frame, kFrameWidth, kFrameHeight);
        if (step == VideoReader::Step::End) break;
        if (step == VideoReader::Step::Frame) {
            // What the frame does not cover keeps the previous frame's pixels.
            source.drawAtOrigin(frame);
            GreyPass(source);
            app.views.changed(PictureId::Source);
            GreyCapture(ws, stored * kFrameSlotSize);
            ++stored;
        }
        // A position that could not be decoded uses no frame slot.
        app.views.progress((k + 1) * kProgressRange / positions);
    }
    return stored;
}

}  // namespace

Status OpenVideo(Application& app, const std::filesystem::path& file) {
    const auto failed = [&](const std::string& why) {
        return Status::failure("could not read " + file.string() + ": " + why);
    };

    // The controls keep the SourceFrame in 1..255; anything else has no slot.
    const int sourceFrame = app.ws.settings.SourceFrame;
    if (sourceFrame < 1 || sourceFrame > kFrameSlots)
        return failed("frame " + std::to_string(sourceFrame) + " does not exist");

    int stored = 0;
    std::string why;
    {
        VideoReader reader;
        if (Status s = reader.open(file); !s) return failed(s.message);

        // Never past frame 256 of the FrameStore.
        const int slots = app.ws.settings.trainingFrameCount();
        const std::int64_t stated = reader.statedLength().value_or(slots);
        const int positions = static_cast<int>(std::min<std::int64_t>(stated, slots));

        stored = ImportFrames(app, reader, positions);
        app.views.progress(0);
        why = reader.lastError();
    }  // the file and decoder are released here, before the refresh

    if (stored == 0)
        return failed(why.empty() ? "no frame in the video stream" : "no frame could be decoded (" + why + ")");

    LoadRefresh(app);
    app.ws.settings.SourceLoaded = 1;
    return Status::success();
}

}  // namespace vz
