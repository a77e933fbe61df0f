/*
 * Shows the Workspace's pictures one below the other, enlarged, in a scrolling window of their
 * own. ZoomedPictures computes each place from the current picture sizes and the factor, and uses
 * the same places for its own size and for painting. ZoomWindow wraps it in a scroll area, adds
 * the factor shortcuts and picks a spot beside the main window the first time it is shown.
 */
#include "shell/zoom_window.h"

#include <algorithm>

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shell/window_fit.h"

namespace vz::shell {

ZoomedPictures::ZoomedPictures(const Workspace& ws, QWidget* parent) : FrozenView(parent), ws_(ws) { setFactor(2); }

void ZoomedPictures::setFactor(int factor) {
    // Factors outside 1 to 3 are pulled to the nearer end, so 0 becomes 1.
    factor_ = std::clamp(factor, 1, 3);
    int width = 0, height = 0;
    for (const Shown& shown : kShown) {
        // The label counts too, as it can be wider than a small picture.
        const QRect r = placeOf(shown.id).united(labelOf(shown.id));
        width = std::max(width, r.right() + 1 + kGap);
        height = std::max(height, r.bottom() + 1 + kGap);
    }
    setFixedSize(width, height);
    update();
}

// Walks down the stack until it meets `id`, adding the height of each picture passed; an id that
// is not in kShown gets an empty rectangle.
QRect ZoomedPictures::placeOf(PictureId id) const {
    int y = kGap;
    for (const Shown& shown : kShown) {
        const Picture& p = ws_.picture(shown.id);
        const QRect r(kGap, y + kLabelHeight, p.width() * factor_, p.height() * factor_);
        if (shown.id == id) return r;
        y = r.bottom() + 1 + kGap;
    }
    return {};
}

QRect ZoomedPictures::labelOf(PictureId id) const {
    const QRect picture = placeOf(id);
    return {picture.left(), picture.top() - kLabelHeight, std::max(picture.width(), 160), kLabelHeight};
}

void ZoomedPictures::paintEvent(QPaintEvent*) {
    // This comes before any access to ws_, which belongs to the worker while a long command runs.
    if (paintFrozen()) return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (const Shown& shown : kShown) {
        painter.setPen(palette().windowText().color());
        painter.drawText(labelOf(shown.id), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(shown.label.data(), qsizetype(shown.label.size())) +
                             QStringLiteral(" (%1x)").arg(factor_));
        const Picture& p = ws_.picture(shown.id);
        if (p.empty()) continue;
        // The image only borrows the picture's pixels, four bytes each, so it must not be kept
        // beyond this paint.
        const QImage image(reinterpret_cast<const uchar*>(p.pixels().data()), p.width(), p.height(), p.width() * 4,
                           QImage::Format_RGBX8888);
        painter.drawImage(placeOf(shown.id), image);  // no smoothing: each pixel becomes a square
    }
}

ZoomWindow::ZoomWindow(const Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("VE Zozu - Zoom"));
    pictures_ = new ZoomedPictures(ws, nullptr);
    scroll_ = new QScrollArea(this);
    // The scroll area takes ownership, which is why the pictures were made without a parent.
    scroll_->setWidget(pictures_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    for (int factor = 1; factor <= 3; ++factor) {
        auto* a = new QAction(QStringLiteral("Zoom %1x").arg(factor), this);
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + factor)));
        connect(a, &QAction::triggered, pictures_, [this, factor] { pictures_->setFactor(factor); });
        // Shortcuts work only once the action belongs to a widget; this window has no menu to hold
        // them.
        addAction(a);
        zoomActions_[std::size_t(factor - 1)] = a;
    }
    resize(std::min(pictures_->width() + 24, 1000), 700);
}

void ZoomWindow::showBeside(QWidget* main) {
    // Placed just once, so later calls leave the window where the user has put it.
    if (!placed_ && main) {
        placed_ = true;
        const QRect outer = main->frameGeometry(), inner = main->geometry();
        // Its frame will be as the main window's.
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        const QScreen* s = main->screen();
        const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
        // PlaceBeside works with outer sizes, so the frame is added here and taken off again for
        // resize. Without a screen the area is empty and the window goes directly to the right at
        // its full size.
        const QRect at = PlaceBeside(outer, size() + extra, s ? s->availableGeometry() : QRect(), 360);
        resize(at.size() - extra);
        move(at.topLeft());  // a top-level window's position is its frame's
    }
    show();
    raise();
}

}  // namespace vz::shell
