/*
 * Fits framed windows into a screen's available area. Sizes are cut to that area before positions
 * are clamped, which keeps each clamp's upper bound from falling below its lower one.
 */
#include "shell/window_fit.h"

#include <algorithm>

namespace vz::shell {

WindowPlace FitWindow(QPoint frameTopLeft, QSize clientSize, QRect available, QMargins frame) {
    if (available.isEmpty()) return {frameTopLeft, clientSize};
    // With margins of 8, 30, 8 and 8, a 1060 x 700 client on a 1024 x 768 area becomes 1008 x 700.
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const int width = std::min(clientSize.width() + extra.width(), available.width());
    const int height = std::min(clientSize.height() + extra.height(), available.height());
    // Keep the wanted position where the whole framed window still fits there.
    const int x = std::clamp(frameTopLeft.x(), available.left(), available.left() + available.width() - width);
    const int y = std::clamp(frameTopLeft.y(), available.top(), available.top() + available.height() - height);
    return {{x, y}, QSize(width, height) - extra};
}

QRect PlaceBeside(QRect main, QSize wanted, QRect available, int narrowest) {
    if (available.isEmpty()) return {main.topRight() + QPoint(1, 0), wanted};
    // QRect::right() is the last column inside, so the difference is the exact number of free
    // columns: a main window ending at 1199 on a screen ending at 1919 leaves 720.
    const int roomRight = available.right() - main.right();
    const int roomLeft = main.left() - available.left();
    const bool right = roomRight >= roomLeft;
    const int room = std::max(right ? roomRight : roomLeft, 0);
    const int width = std::min({wanted.width(), std::max(room, narrowest), available.width()});
    const int height = std::min(wanted.height(), available.height());
    int x = right ? main.right() + 1 : main.left() - width;
    x = std::clamp(x, available.left(), available.left() + available.width() - width);
    const int y = std::clamp(main.top(), available.top(), available.top() + available.height() - height);
    return {x, y, width, height};
}

}  // namespace vz::shell
