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
    // A one-line note on what a command did (e.g. how many video frames it
    // read), for a status line; shown by nobody unless overridden.
    virtual void notice(const std::string& text) { (void)text; }
};

class NullDisplay final : public Display {
public:
    void pictureChanged(PictureId) override {}
    void progressChanged(int) override {}
};

}  // namespace vz
