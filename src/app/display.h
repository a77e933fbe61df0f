#pragma once
// What the application tells whoever shows it: a picture's pixels changed, the
// progress bar moved. The window repaints at its own pace; tests record.
#include <string>

#include "workspace/workspace.h"

namespace vz {

// Where a long command stands, for a line beside the progress bar
// ("iteration 7 of 16, frame 120 of 255"); a count of 0 is not shown.
struct WorkStep {
    int iteration = 0, iterations = 0;
    int frame = 0, frames = 0;
    bool operator==(const WorkStep&) const = default;
};

class Display {
public:
    virtual ~Display() = default;
    virtual void pictureChanged(PictureId id) = 0;
    virtual void progressChanged(int value) = 0;
    // One line for the user about what a command did (how many video frames an
    // import read): the window's status bar, the terminal's standard error.
    virtual void statusMessage(const std::string& text) { (void)text; }
    // False where the pictures are never shown (a run without a window): the
    // C64 pictures are then painted only for a save.
    virtual bool showsPictures() const { return true; }
    virtual void workStep(const WorkStep& step) { (void)step; }
    // True once the user asked the running command to stop. The long loops
    // (training passes, video frames) ask between steps and then return
    // Status::cancellation(); the edit puts back what they changed.
    virtual bool cancelRequested() const { return false; }
};

class NullDisplay final : public Display {
public:
    void pictureChanged(PictureId) override {}
    void progressChanged(int) override {}
};

}  // namespace vz
