#pragma once
// The Display the window gives the application: a changed picture schedules a
// repaint of its view, a progress step moves the bar. While a long command
// runs the event loop is not, so every ~30 ms the pending repaints are let
// through (user input stays queued until the command returns).
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QProgressBar>
#include <QStatusBar>

#include "app/display.h"
#include "shell/picture_view.h"

namespace vz::shell {

class WindowDisplay final : public Display {
public:
    static constexpr int kRepaintIntervalMs = 30;

    WindowDisplay();

    void attach(PictureId id, QWidget* view) { views_[static_cast<int>(id)] = view; }
    void attachProgressBar(QProgressBar* bar) { progressBar_ = bar; }
    // A widget that shows several pictures (the zoom window): repainted on any change.
    void watchAll(QWidget* widget) { watchers_.push_back(widget); }

    void attachStatusBar(QStatusBar* bar) { statusBar_ = bar; }
    void statusMessage(const std::string& text) override;
    // The status messages the application sent since the last call.
    std::vector<std::string> takeStatusMessages() { return std::exchange(messages_, {}); }

    void pictureChanged(PictureId id) override;
    void progressChanged(int value) override;

    int flushCount() const { return flushes_; }  // how often repaints were let through

private:
    void flushIfDue();

    std::array<QWidget*, kPictureCount> views_{};
    QProgressBar* progressBar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    std::vector<QWidget*> watchers_;
    std::vector<std::string> messages_;
    QElapsedTimer sinceFlush_;
    int flushes_ = 0;
};

}  // namespace vz::shell
