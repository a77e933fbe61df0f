#pragma once
// What the window says when "Process" or a save finds nothing loaded that
// would give it a meaning (a black frame or codebook): which menu items load it.
#include <QString>

#include "app/input_needs.h"

namespace vz::shell {

QString LoadFirstMessage(Needs needs);

}  // namespace vz::shell
