#pragma once
// The tooltip of each control (frames have none: they only group) and the
// short help F1 shows.
#include <QString>

namespace vz::shell {

QString ToolTipOf(int controlId);  // empty for the group frames
QString QuickHelpText();

}  // namespace vz::shell
