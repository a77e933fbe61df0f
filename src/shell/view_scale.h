#pragma once
// The window's layout at a view scale. At 1 it is the fixed layout of the
// control table. At 2 or 3 the source and C64 pictures are drawn that many
// times larger, one above the other, and the codebooks, the destination
// picture and the settings keep their size beside them: on a 1920 x 1080
// screen that is the only way 2x fits.
#include <QRect>
#include <QSize>

namespace vz::shell {

inline constexpr int kMaxViewScale = 3;

// Where control `id` lies at `scale`; `classicHeight` is the fixed layout's
// height (it grows with a tall menu bar). At 1: its place in the table.
QRect PlaceAt(int id, int scale);
// The room the layout takes at `scale`.
QSize LayoutSize(int scale, int classicHeight);
// How many times view `id` enlarges its picture at `scale`.
int PictureScaleAt(int id, int scale);
// The largest scale whose layout fits into `room`; 1 (scrolling) when none does.
int ViewScaleFor(QSize room, int classicHeight);

}  // namespace vz::shell
