#pragma once
// The values the settings controls show for the settings as they are: set
// after an undo or redo put settings back, without running the handlers.
#include <array>

#include <QWidget>

#include "shell/control_layout.h"
#include "workspace/workspace.h"

namespace vz::shell {

void ShowSettings(const Settings& s, const std::array<QWidget*, kControlCount>& controls);

}  // namespace vz::shell
