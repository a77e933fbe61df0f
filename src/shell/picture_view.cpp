#include "shell/picture_view.h"

#include <algorithm>
#include <bit>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace vz::shell {

// A Colour is 0x00BBGGRR, so in little-endian memory its bytes run R, G, B, 0:
// exactly QImage's RGBX8888, and the picture can be shown without copying.
static_assert(std::endian::native == std::endian::little, "pictures are shown as RGBX8888 bytes");

bool FrozenView::paintFrozen() {
    if (frozen_.isNull()) return false;
    QPainter(this).drawPixmap(0, 0, frozen_);
    return true;
}

PictureView::PictureView(const Picture& picture, QPoint layoutCorner, QWidget* parent)
    : FrozenView(parent), picture_(picture), layoutCorner_(layoutCorner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::setScale(int scale) {
    scale_ = std::max(scale, 1);
    update();
}

void PictureView::paintEvent(QPaintEvent*) {
    if (paintFrozen()) return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (picture_.empty()) return;
    const QImage image(reinterpret_cast<const uchar*>(picture_.pixels().data()), picture_.width(),
                       picture_.height(), picture_.width() * 4, QImage::Format_RGBX8888);
    // Without smoothing: each pixel becomes a square.
    painter.drawImage(QRect(0, 0, image.width() * scale_, image.height() * scale_), image);
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    const QPoint at = event->position().toPoint();
    emit clicked(layoutCorner_ + QPoint(at.x() / scale_, at.y() / scale_));
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace vz::shell
