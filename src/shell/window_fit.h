#pragma once
// Where the window opens: at its own place and size when the screen has room,
// otherwise shrunk and moved to lie within the screen's available area (the
// fixed layout then scrolls).
#include <QRect>

namespace vz::shell {

// `frame` is what the title bar and borders add around the window's size.
QRect FitWindow(QRect wanted, QRect available, QMargins frame = {});

}  // namespace vz::shell
