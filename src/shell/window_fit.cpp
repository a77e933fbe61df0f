#include "shell/window_fit.h"

#include <algorithm>

namespace vz::shell {

WindowPlace FitWindow(QPoint frameTopLeft, QSize clientSize, QRect available, QMargins frame) {
    if (available.isEmpty()) return {frameTopLeft, clientSize};
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const int width = std::min(clientSize.width() + extra.width(), available.width());
    const int height = std::min(clientSize.height() + extra.height(), available.height());
    // Keep the wanted position where the whole framed window still fits there.
    const int x = std::clamp(frameTopLeft.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(frameTopLeft.y(), available.top(), available.top() + available.height() - height);
    return {{x, y}, QSize(width, height) - extra};
}

}  // namespace vz::shell
