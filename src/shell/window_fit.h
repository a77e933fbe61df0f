#pragma once
// Where the window opens: at its own place and size when the screen has room,
// otherwise shrunk and moved to lie within the screen's available area (the
// fixed layout then scrolls).
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace vz::shell {

struct WindowPlace {
    QPoint frameTopLeft;  // the outer corner, title bar and borders included
    QSize clientSize;     // inside the frame
    bool operator==(const WindowPlace&) const = default;
};

// `frameTopLeft` is where the window's outer corner should be, `clientSize`
// what it holds; `frame` is what the title bar and borders add around it.
WindowPlace FitWindow(QPoint frameTopLeft, QSize clientSize, QRect available, QMargins frame = {});

// Where a second window (its frame `wanted` large) goes beside the frame
// `main`: on the side with more room, shrunk to that room but no narrower
// than `narrowest`, within `available`; over the main window only where
// neither side has room for the narrowest.
QRect PlaceBeside(QRect main, QSize wanted, QRect available, int narrowest);

}  // namespace vz::shell
