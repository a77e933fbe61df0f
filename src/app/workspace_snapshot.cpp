/*
 * Copies part of a Workspace out and later writes it back, so a change can be reversed. take clips
 * the frame run and copies its samples, stored colours, document, marks, settings and pictures;
 * restore writes them to the same slots and leaves frames outside the run alone. matches and
 * drawnUnderSameSettings compare a snapshot with a Workspace without changing either, one for data
 * and the other for the settings behind the pictures.
 */
#include "app/workspace_snapshot.h"

#include <algorithm>

namespace vz {

namespace {

// Keeps first inside the slots even when count comes out 0, so ws.frame is always asked for an
// existing slot. A run starting at the last slot with count 5 becomes count 1.
FrameRun clipped(FrameRun run) {
    const int first = std::clamp(run.first, 1, kFrameSlots);
    return {first, std::clamp(run.count, 0, kFrameSlots + 1 - first)};
}

}  // namespace

WorkspaceSnapshot WorkspaceSnapshot::take(const Workspace& ws, FrameRun frames, Kind kind) {
    WorkspaceSnapshot s;
    s.kind_ = kind;
    s.frames_ = clipped(frames);
    const Sample* first = ws.frame(s.frames_.first);
    // One copy serves the whole run because frame slots lie one after another in memory,
    // kFrameSlotSize samples apart.
    s.frameSamples_.assign(first, first + std::size_t(s.frames_.count) * kFrameSlotSize);
    for (int f = s.frames_.first; f < s.frames_.first + s.frames_.count; ++f)
        s.frameColours_.push_back(ws.colourFrames.stored(f));
    s.document_ = ws.document();
    s.marks_ = ws.marks();
    s.settings_ = ws.settings;
    for (int p = 0; p < kPictureCount; ++p)
        if (p != int(PictureId::Banner)) s.pictures_[p] = ws.pictures[p];
    return s;
}

void WorkspaceSnapshot::restore(Workspace& ws) const {
    std::copy(frameSamples_.begin(), frameSamples_.end(), ws.frame(frames_.first));
    // Entry i belongs to frame first + i, the order in which take pushed them.
    for (std::size_t i = 0; i < frameColours_.size(); ++i)
        ws.colourFrames.restore(frames_.first + int(i), frameColours_[i]);
    ws.document() = document_;
    ws.marks() = marks_;
    // A DocumentOnly snapshot brings back only the three fields assigned below.
    if (kind_ == WithSettings) ws.settings = settings_;
    // What was loaded, and which frames a video import read, belong to the
    // frames, not to the controls.
    ws.settings.SourceLoaded = settings_.SourceLoaded;
    ws.settings.VideoFirstFrame = settings_.VideoFirstFrame;
    ws.settings.VideoFramesRead = settings_.VideoFramesRead;
    for (int p = 0; p < kPictureCount; ++p)
        if (p != int(PictureId::Banner)) ws.pictures[p] = pictures_[p];
}

bool WorkspaceSnapshot::drawnUnderSameSettings(const Workspace& ws) const {
    if (kind_ == WithSettings) return true;  // restored with the settings they were drawn under
    const Settings& a = settings_;
    const Settings& b = ws.settings;
    return a.BlockMode == b.BlockMode && a.SourceFrame == b.SourceFrame && a.CodebookLimit == b.CodebookLimit &&
           a.HiresMode == b.HiresMode && a.TwoColours == b.TwoColours && a.AdditiveDither == b.AdditiveDither &&
           a.DitherStrength == b.DitherStrength && a.look == b.look;
}

bool WorkspaceSnapshot::matches(const Workspace& ws) const {
    const Sample* first = ws.frame(frames_.first);
    for (std::size_t i = 0; i < frameColours_.size(); ++i)
        if (!ws.colourFrames.holds(frames_.first + int(i), frameColours_[i])) return false;
    return std::equal(frameSamples_.begin(), frameSamples_.end(), first) && document_ == ws.document() &&
           settings_.SourceLoaded == ws.settings.SourceLoaded &&
           settings_.VideoFirstFrame == ws.settings.VideoFirstFrame &&
           settings_.VideoFramesRead == ws.settings.VideoFramesRead;
}

std::size_t WorkspaceSnapshot::bytes() const {
    const WorkspaceDocument& d = document_;
    // An estimate of the large buffers; settings_ and container overhead are not counted.
    std::size_t n = sizeof(d) + frameSamples_.size() + d.DestImage.size() + d.c64.bytes();
    for (const ColourFrames::Stored& c : frameColours_) n += c.rgb.size();
    for (int k = 0; k < 3; ++k) n += d.Codebook[k].size() + marks_.WorkBlock[k].size();
    for (const Picture& p : pictures_) n += p.pixels().size() * sizeof(Colour);
    return n;
}

}  // namespace vz
