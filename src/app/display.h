#pragma once
// What the application tells whoever shows it: a picture's pixels changed, the
// progress bar moved. The window repaints at its own pace; tests record.
#include <string>

#include "workspace/workspace.h"

namespace vz {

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
};

class NullDisplay final : public Display {
public:
    void pictureChanged(PictureId) override {}
    void progressChanged(int) override {}
};

}  // namespace vz
