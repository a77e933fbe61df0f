#include "shell/window_display.h"

#include <QCoreApplication>

namespace vz::shell {

WindowDisplay::WindowDisplay() { sinceFlush_.start(); }

void WindowDisplay::pictureChanged(PictureId id) {
    if (QWidget* view = views_[static_cast<int>(id)]) view->update();
    flushIfDue();
}

void WindowDisplay::progressChanged(int value) {
    if (progressBar_) {
        if (value != 0 && progressBar_->isTextVisible()) {
            progressBar_->setTextVisible(false);
            progressBar_->setToolTip({});
        }
        progressBar_->setValue(value);
    }
    flushIfDue();
}

void WindowDisplay::notice(const std::string& text) {
    if (!progressBar_) return;
    const QString line = QString::fromStdString(text);
    progressBar_->setFormat(line);
    progressBar_->setToolTip(line);
    progressBar_->setTextVisible(true);
}

void WindowDisplay::flushIfDue() {
    if (sinceFlush_.elapsed() < kRepaintIntervalMs) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ++flushes_;
    sinceFlush_.restart();
}

}  // namespace vz::shell
