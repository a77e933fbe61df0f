#pragma once
// A copy of what a command can change in the Workspace: a run of frames, the
// codebooks and their block buffers, the reconstruction, the C64 results, the
// export tables, the selection, SourceLoaded and the shown pictures. Restoring
// it puts exactly those bytes back; the settings the controls hold stay.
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
    static WorkspaceSnapshot take(const Workspace& ws, FrameRun frames);

    void restore(Workspace& ws) const;
    // False when a setting the views depend on (block mode, frame, codebook
    // amount, C64 conversion) has changed since: the restored pictures were
    // drawn under other settings and need redrawing.
    bool drawnUnderSameSettings(const Workspace& ws) const;
    // True when the Workspace holds the data this snapshot holds. The pictures,
    // the selection and the WorkBlock scratch buffers are not compared: they
    // only draw, point at or pass on the rest (a click that merely moved an
    // outline changed no work).
    bool matches(const Workspace& ws) const;
    FrameRun frames() const { return frames_; }
    std::size_t bytes() const;

private:
    FrameRun frames_;
    std::vector<Sample> frameSamples_;
    std::vector<Sample> dest_;
    C64ScreenCache c64_;
    std::array<std::vector<Sample>, 3> codebooks_, workBlocks_;
    std::array<std::uint8_t, 1000> screenCodes_{};
    std::array<Selection, 3> selection_{};
    int sourceLoaded_ = 0;
    Settings settings_;
    std::array<Picture, kPictureCount> pictures_;  // the banner never changes and is left empty
};

}  // namespace vz
