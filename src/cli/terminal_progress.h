#pragma once
#include <cstdio>

#include "app/display.h"

namespace vz::cli {

// Shows the progress bar on standard error when it is a terminal; silent otherwise.
class TerminalProgress final : public Display {
public:
    TerminalProgress();
    ~TerminalProgress() override;
    void pictureChanged(PictureId) override {}
    void progressChanged(int value) override;

private:
    bool enabled_;
    int shown_ = -1000;
    bool drawn_ = false;
};

}  // namespace vz::cli
