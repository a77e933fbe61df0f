#include "shell/zoom_window.h"

#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vz::shell {

ZoomedPictures::ZoomedPictures(const Workspace& ws, QWidget* parent) : FrozenView(parent), ws_(ws) { setFactor(2); }

void ZoomedPictures::setFactor(int factor) {
    factor_ = std::clamp(factor, 1, 3);
    int width = 0, height = 0;
    for (PictureId id : kShown) {
        const QRect r = placeOf(id);
        width = std::max(width, r.right() + 1 + kGap);
        height = std::max(height, r.bottom() + 1 + kGap);
    }
    setFixedSize(width, height);
    update();
}

QRect ZoomedPictures::placeOf(PictureId id) const {
    int y = kGap;
    for (PictureId shown : kShown) {
        const Picture& p = ws_.picture(shown);
        const QRect r(kGap, y, p.width() * factor_, p.height() * factor_);
        if (shown == id) return r;
        y += r.height() + kGap;
    }
    return {};
}

void ZoomedPictures::paintEvent(QPaintEvent*) {
    if (paintFrozen()) return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (PictureId id : kShown) {
        const Picture& p = ws_.picture(id);
        if (p.empty()) continue;
        const QImage image(reinterpret_cast<const uchar*>(p.pixels().data()), p.width(), p.height(), p.width() * 4,
                           QImage::Format_RGBX8888);
        painter.drawImage(placeOf(id), image);  // no smoothing: each pixel becomes a square
    }
}

ZoomWindow::ZoomWindow(const Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("VE Zozu - Zoom"));
    pictures_ = new ZoomedPictures(ws, nullptr);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(pictures_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    resize(std::min(pictures_->width() + 24, 1000), 700);
}

}  // namespace vz::shell
