/*
 * Passes the application's reports on to widgets, or stores them while a worker runs. working_
 * decides: when set, the reporting calls touch no widget, and showProgress reads the stored values
 * on the window's thread. beginWork must come before the worker starts and endWork after it has
 * ended.
 */
#include "shell/window_display.h"

#include "shell/progress_text.h"

namespace vz::shell {

void WindowDisplay::pictureChanged(PictureId id) {
    if (working_) return;  // every view is repainted when the work ends
    if (FrozenView* view = views_[static_cast<int>(id)]) view->update();
    for (FrozenView* w : watchers_) w->update();
}

void WindowDisplay::progressChanged(int value) {
    progress_.store(value);
    if (working_) return;
    for (QProgressBar* bar : progressBars_) bar->setValue(value);
}

void WindowDisplay::workStep(const WorkStep& step) {
    const std::lock_guard lock(mutex_);
    step_ = step;
}

void WindowDisplay::statusMessage(const std::string& text) {
    const std::lock_guard lock(mutex_);
    messages_.push_back(text);
    if (!working_ && statusBar_) statusBar_->showMessage(QString::fromStdString(text));
}

std::vector<std::string> WindowDisplay::takeStatusMessages() {
    const std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
}

void WindowDisplay::beginWork() {
    for (FrozenView* v : views_)
        if (v) v->freeze();
    for (FrozenView* w : watchers_) w->freeze();
    {
        // Otherwise the last command's iteration and frame would show until the first new step.
        const std::lock_guard lock(mutex_);
        step_ = {};
    }
    cancel_.store(false);
    sinceStart_.start();
    working_.store(true);
}

void WindowDisplay::endWork() {
    working_.store(false);
    for (FrozenView* v : views_)
        if (v) v->thaw();
    for (FrozenView* w : watchers_) w->thaw();
    for (QProgressBar* bar : progressBars_) bar->setValue(progress_.load());
    const std::lock_guard lock(mutex_);
    // Only the latest message is shown, but all stay queued for takeStatusMessages.
    if (statusBar_ && !messages_.empty()) statusBar_->showMessage(QString::fromStdString(messages_.back()));
}

QString WindowDisplay::showProgress() {
    const int value = progress_.load();
    for (QProgressBar* bar : progressBars_) bar->setValue(value);
    WorkStep step;
    {
        const std::lock_guard lock(mutex_);
        step = step_;
    }
    // At value 64 after 2000 ms this gives 2000 * 192 / 64, so "6 s left".
    return ProgressText(step, value, 256, sinceStart_.isValid() ? sinceStart_.elapsed() : 0);
}

}  // namespace vz::shell
