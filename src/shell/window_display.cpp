/*
 * Passes the application's notices on to whichever widgets are attached, and gives Qt a chance to
 * repaint at limited intervals while a command holds the thread.
 */
#include "shell/window_display.h"

#include <QCoreApplication>

namespace vz::shell {

WindowDisplay::WindowDisplay() { sinceFlush_.start(); }

void WindowDisplay::pictureChanged(PictureId id) {
    // update only posts a paint request; the painting happens later, in processEvents or the
    // normal event loop.
    if (QWidget* view = views_[static_cast<int>(id)]) view->update();
    for (QWidget* w : watchers_) w->update();
    flushIfDue();
}

void WindowDisplay::progressChanged(int value) {
    if (progressBar_) progressBar_->setValue(value);
    flushIfDue();
}

void WindowDisplay::statusMessage(const std::string& text) {
    messages_.push_back(text);
    if (statusBar_) statusBar_->showMessage(QString::fromStdString(text));
    flushIfDue();
}

void WindowDisplay::flushIfDue() {
    if (sinceFlush_.elapsed() < kRepaintIntervalMs) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ++flushes_;
    // Restarted after the painting, so its duration does not count towards the next interval.
    sinceFlush_.restart();
}

}  // namespace vz::shell
