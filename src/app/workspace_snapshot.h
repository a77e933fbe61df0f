#pragma once
// A copy of what a command can change in the Workspace: a run of frames, the
// document (codebooks, reconstruction, C64 results, export tables) and the
// marks (block buffers, selection) whole, SourceLoaded and the shown pictures.
// Restoring it puts exactly those bytes back; the settings the controls hold stay.
#include <array>
#include <cstddef>
#include <vector>

#include "workspace/workspace.h"

namespace vz {

// Frames first .. first + count - 1 (1-based), clipped to the FrameStore.
struct FrameRun {
    int first = 1;
    int count = 0;
};

class WorkspaceSnapshot {
public:
    // A snapshot `WithSettings` puts every setting back as well (a setting's own step).
    enum Kind { DocumentOnly, WithSettings };
    static WorkspaceSnapshot take(const Workspace& ws, FrameRun frames, Kind kind = DocumentOnly);

    void restore(Workspace& ws) const;
    // False when a setting the views depend on (block mode, frame, codebook
    // amount, C64 conversion) has changed since: the restored pictures were
    // drawn under other settings and need redrawing.
    bool drawnUnderSameSettings(const Workspace& ws) const;
    // True when the Workspace holds the data this snapshot holds. The pictures
    // and the marks are not compared: they only draw, point at or pass on the
    // rest (a click that merely moved an outline changed no work).
    bool matches(const Workspace& ws) const;
    FrameRun frames() const { return frames_; }
    Kind kind() const { return kind_; }
    std::size_t bytes() const;

private:
    FrameRun frames_;
    Kind kind_ = DocumentOnly;
    std::vector<Sample> frameSamples_;
    std::vector<ColourFrames::Stored> frameColours_;  // the run's colour, beside its grey
    WorkspaceDocument document_;
    WorkspaceMarks marks_;
    Settings settings_;  // SourceLoaded and the video's frames are restored; the rest tells how it was drawn
    std::array<Picture, kPictureCount> pictures_;  // the banner never changes and is left empty
};

}  // namespace vz
