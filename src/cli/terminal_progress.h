#pragma once
#include <cstdio>
#include <string>

#include "app/display.h"
#include "cli/interrupt.h"

namespace vz::cli {

// Shows the progress bar on standard error when it is a terminal; status messages
// (how many video frames were read) go to standard error as one line each.
class TerminalProgress final : public Display {
public:
    TerminalProgress();
    ~TerminalProgress() override;
    void pictureChanged(PictureId) override {}
    void progressChanged(int value) override;
    void statusMessage(const std::string& text) override;
    bool showsPictures() const override { return false; }
    bool cancelRequested() const override { return Interrupted(); }

private:
    bool enabled_;
    int shown_ = -1000;
    bool drawn_ = false;
};

}  // namespace vz::cli
