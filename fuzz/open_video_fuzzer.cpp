// "Open AVI" on a file holding the input, importing up to four frames from
// frame 2: whatever the file holds, the import never writes outside those
// frames, and a refused file leaves the FrameStore as it was.
#include <cstdint>
#include <memory>
#include <span>

#include "app/application.h"
#include "app/commands/open_video.h"
#include "fuzz_app_state.h"
#include "fuzz_support.h"

namespace {

constexpr int kFirstFrame = 2;
constexpr int kFrames = 4;

using State = vz::fuzz::AppState;

std::uint64_t framesFingerprint(const vz::Workspace& ws, int first, int count) {
    return vz::fuzz::Fingerprint(std::span(ws.frame(first), std::size_t(count) * vz::kFrameSlotSize));
}

// Frame 1 and the three frames after the imported ones.
std::uint64_t outsideFingerprint(const vz::Workspace& ws) {
    return framesFingerprint(ws, 1, 1) ^ framesFingerprint(ws, kFirstFrame + kFrames, 3) * 31;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    State& s = vz::fuzz::SharedAppState();
    vz::Workspace& ws = s.ws;
    ws.settings.SourceFrame = kFirstFrame;
    ws.settings.SourceFrameOffset = (kFirstFrame - 1) * vz::kFrameSlotSize;
    ws.settings.FrameCount = kFrames;
    ws.settings.SourceLoaded = 0;
    const auto file = vz::fuzz::WriteInput("video.avi", data, size);

    const std::uint64_t outsideBefore = outsideFingerprint(ws);
    const std::uint64_t insideBefore = framesFingerprint(ws, kFirstFrame, kFrames);
    const vz::Status st = vz::OpenVideo(s.app, file);
    if (outsideFingerprint(ws) != outsideBefore) vz::fuzz::Violated("import wrote outside its frames");
    if (!st) {
        if (framesFingerprint(ws, kFirstFrame, kFrames) != insideBefore)
            vz::fuzz::Violated("refused video changed the FrameStore");
        if (ws.settings.SourceLoaded != 0) vz::fuzz::Violated("refused video marked the source as loaded");
        if (st.message.empty()) vz::fuzz::Violated("refusal without a reason");
    }
    return 0;
}
