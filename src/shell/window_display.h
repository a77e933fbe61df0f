#pragma once
// The Display the window gives the application. A short command runs on the
// window's thread: a changed picture schedules a repaint of its view, a
// progress step moves the bar. A long one runs on a worker (see MainWindow):
// between beginWork() and endWork() only the worker touches the Workspace, so
// the views show the copies they took at the start, and progress, work steps
// and status messages are kept for the window to read on its own thread.
#include <array>
#include <atomic>
#include <mutex>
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
    void attach(PictureId id, FrozenView* view) { views_[static_cast<int>(id)] = view; }
    void attachProgressBar(QProgressBar* bar) { progressBars_.push_back(bar); }
    // A widget that shows several pictures (the zoom window): repainted on any change.
    void watchAll(FrozenView* widget) { watchers_.push_back(widget); }

    void attachStatusBar(QStatusBar* bar) { statusBar_ = bar; }
    void statusMessage(const std::string& text) override;
    // The status messages the application sent since the last call.
    std::vector<std::string> takeStatusMessages();

    void pictureChanged(PictureId id) override;
    void progressChanged(int value) override;
    void workStep(const WorkStep& step) override;
    bool cancelRequested() const override { return cancel_.load(); }

    // Called on the window's thread around a command that runs on a worker.
    void beginWork();
    void endWork();
    bool working() const { return working_.load(); }
    void requestCancel() { cancel_.store(true); }
    // The progress bars show where the work stands; its text, for the status bar.
    QString showProgress();

private:
    void showAll();

    std::array<FrozenView*, kPictureCount> views_{};
    std::vector<QProgressBar*> progressBars_;
    QStatusBar* statusBar_ = nullptr;
    std::vector<FrozenView*> watchers_;
    std::atomic<bool> working_{false}, cancel_{false};
    std::atomic<int> progress_{0};
    std::mutex mutex_;  // guards what follows while a worker runs
    std::vector<std::string> messages_;
    WorkStep step_;
    QElapsedTimer sinceStart_;
};

}  // namespace vz::shell
