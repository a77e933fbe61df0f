#include "app/workspace_snapshot.h"

#include <algorithm>

namespace vz {

namespace {

FrameRun clipped(FrameRun run) {
    const int first = std::clamp(run.first, 1, kFrameSlots);
    return {first, std::clamp(run.count, 0, kFrameSlots + 1 - first)};
}

}  // namespace

WorkspaceSnapshot WorkspaceSnapshot::take(const Workspace& ws, FrameRun frames) {
    WorkspaceSnapshot s;
    s.frames_ = clipped(frames);
    const Sample* first = ws.frame(s.frames_.first);
    s.frameSamples_.assign(first, first + std::size_t(s.frames_.count) * kFrameSlotSize);
    s.dest_ = ws.DestImage;
    s.c64_ = ws.c64;
    s.codebooks_ = ws.Codebook;
    s.workBlocks_ = ws.WorkBlock;
    s.screenCodes_ = ws.ScreenCodes;
    s.selection_ = ws.selection;
    s.sourceLoaded_ = ws.settings.SourceLoaded;
    s.settings_ = ws.settings;
    for (int p = 0; p < kPictureCount; ++p)
        if (p != int(PictureId::Banner)) s.pictures_[p] = ws.pictures[p];
    return s;
}

void WorkspaceSnapshot::restore(Workspace& ws) const {
    std::copy(frameSamples_.begin(), frameSamples_.end(), ws.frame(frames_.first));
    ws.DestImage = dest_;
    ws.c64 = c64_;
    ws.Codebook = codebooks_;
    ws.WorkBlock = workBlocks_;
    ws.ScreenCodes = screenCodes_;
    ws.selection = selection_;
    ws.settings.SourceLoaded = sourceLoaded_;
    // Which frames a video import read belongs to the frames, not to the controls.
    ws.settings.VideoFirstFrame = settings_.VideoFirstFrame;
    ws.settings.VideoFramesRead = settings_.VideoFramesRead;
    for (int p = 0; p < kPictureCount; ++p)
        if (p != int(PictureId::Banner)) ws.pictures[p] = pictures_[p];
}

bool WorkspaceSnapshot::drawnUnderSameSettings(const Workspace& ws) const {
    const Settings& a = settings_;
    const Settings& b = ws.settings;
    return a.BlockMode == b.BlockMode && a.SourceFrame == b.SourceFrame && a.CodebookLimit == b.CodebookLimit &&
           a.HiresMode == b.HiresMode && a.TwoColours == b.TwoColours && a.AdditiveDither == b.AdditiveDither &&
           a.DitherStrength == b.DitherStrength && a.look == b.look;
}

bool WorkspaceSnapshot::matches(const Workspace& ws) const {
    const Sample* first = ws.frame(frames_.first);
    return std::equal(frameSamples_.begin(), frameSamples_.end(), first) && dest_ == ws.DestImage &&
           c64_.inputs == ws.c64.inputs && codebooks_ == ws.Codebook && screenCodes_ == ws.ScreenCodes &&
           sourceLoaded_ == ws.settings.SourceLoaded &&
           settings_.VideoFirstFrame == ws.settings.VideoFirstFrame &&
           settings_.VideoFramesRead == ws.settings.VideoFramesRead;
}

std::size_t WorkspaceSnapshot::bytes() const {
    std::size_t n = frameSamples_.size() + dest_.size() + sizeof(screenCodes_) + c64_.bytes();
    for (int k = 0; k < 3; ++k) n += codebooks_[k].size() + workBlocks_[k].size();
    for (const Picture& p : pictures_) n += p.pixels().size() * sizeof(Colour);
    return n;
}

}  // namespace vz
