#pragma once
// An image view: shows one picture of the Workspace at its natural size or
// enlarged a whole number of times, anchored top-left, and reports left
// clicks in the fixed layout's coordinates, whatever its scale.
#include <QPixmap>
#include <QWidget>

#include "workspace/picture.h"

namespace vz::shell {

// A widget that paints Workspace pictures. While a worker writes them it
// paints the copy of itself it took before instead (freeze .. thaw).
class FrozenView : public QWidget {
public:
    using QWidget::QWidget;
    void freeze() { frozen_ = grab(); }
    void thaw() {
        frozen_ = {};
        update();
    }
    bool frozen() const { return !frozen_.isNull(); }

protected:
    // Paints the copy and returns true while frozen.
    bool paintFrozen();

private:
    QPixmap frozen_;
};

class PictureView final : public FrozenView {
    Q_OBJECT
public:
    // `layoutCorner`: where the view lies in the fixed layout.
    PictureView(const Picture& picture, QPoint layoutCorner, QWidget* parent);
    void setScale(int scale);
    int scale() const { return scale_; }

signals:
    // A left press at `clientPos`, the position in the fixed layout.
    void clicked(QPoint clientPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A double click is the second of two clicks; its press already reported it.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const Picture& picture_;
    QPoint layoutCorner_;
    int scale_ = 1;
};

}  // namespace vz::shell
