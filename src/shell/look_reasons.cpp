#include "shell/look_reasons.h"

#include <optional>

#include "app/look_choices.h"

namespace vz::shell {

namespace {

// The item that holds a part of the look (as set in `look`) in a way some
// choices cannot go with.
std::string itemName(LookPart part, const LookSettings& look) {
    if (part == LookPart::Hires) return "\"Hires C64\"";
    const std::optional<HeldChoice> held = ChoiceHolding(part, look);
    if (!held) return "a grey look";
    std::string name = "\"";
    name += held->choice->menuLabel;
    name += '"';
    return name;
}

}  // namespace

std::string NotWith(LookPart inTheWay, const LookSettings& look, const char* why) {
    return "Not with " + itemName(inTheWay, look) + ": " + why + ".";
}

}  // namespace vz::shell
