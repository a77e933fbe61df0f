#include "shell/window_fit.h"

#include <algorithm>

namespace vz::shell {

QRect FitWindow(QRect wanted, QRect available, QMargins frame) {
    if (available.isEmpty()) return wanted;
    const QRect room = available.marginsRemoved(frame);
    const int width = std::min(wanted.width(), room.width());
    const int height = std::min(wanted.height(), room.height());
    // Keep the wanted position where the whole window still fits there.
    const int x = std::clamp(wanted.x(), room.left(), room.left() + room.width() - width);
    const int y = std::clamp(wanted.y(), room.top(), room.top() + room.height() - height);
    return {x, y, width, height};
}

}  // namespace vz::shell
