#pragma once
// The line beside the progress bar while a long command runs:
// "iteration 7 of 16, frame 120 of 255, 4 s left".
#include <QString>

#include "app/display.h"

namespace vz::shell {

// `value` of `range` done after `elapsedMs`; the time left is guessed from
// the pace so far, once there is a pace to go by.
QString ProgressText(const WorkStep& step, int value, int range, qint64 elapsedMs);

}  // namespace vz::shell
