#pragma once
// The Display the window gives the application: a changed picture schedules a
// repaint of its view, a progress step moves the bar. While a long command
// runs the event loop is not, so every ~30 ms the pending repaints are let
// through (user input stays queued until the command returns).
#include <array>

#include <QElapsedTimer>
#include <QProgressBar>

#include "app/display.h"
#include "shell/picture_view.h"

namespace vz::shell {

class WindowDisplay final : public Display {
public:
    static constexpr int kRepaintIntervalMs = 30;

    WindowDisplay();

    void attach(PictureId id, QWidget* view) { views_[static_cast<int>(id)] = view; }
    void attachProgressBar(QProgressBar* bar) { progressBar_ = bar; }

    void pictureChanged(PictureId id) override;
    void progressChanged(int value) override;
    // Shown as the progress bar's text (and tooltip) until the bar moves again.
    void notice(const std::string& text) override;

    int flushCount() const { return flushes_; }  // how often repaints were let through

private:
    void flushIfDue();

    std::array<QWidget*, kPictureCount> views_{};
    QProgressBar* progressBar_ = nullptr;
    QElapsedTimer sinceFlush_;
    int flushes_ = 0;
};

}  // namespace vz::shell
