#pragma once
// Why a look item or a mode switch is disabled, in the words the "Look" menu
// and the "Hires C64" and "2 Colors" tooltips share.
#include <string>

#include "app/look_rules.h"

namespace vz::shell {

// "Not with "Colour Look": <why>." for the item holding `inTheWay` as `look` sets it.
std::string NotWith(LookPart inTheWay, const LookSettings& look, const char* why);

}  // namespace vz::shell
