#pragma once
// The look's lists of choices, kept once: for each choice the value it
// stores, its name on the command line and its item in the "Look" menu; for
// each list its option and help. The command-line options, --help and the
// "Look" menu are all built from here.
#include <optional>
#include <span>
#include <string>

#include "app/look_rules.h"
#include "workspace/look_settings.h"

namespace vz {

struct LookChoice {
    int value;              // the enum value the choice stores (LookPreset for the presets)
    const char* cliName;    // --dither blue-noise
    const char* menuLabel;  // "Dither: Blue Noise"
};

struct LookList {
    const char* option;     // "--dither"
    const char* valueText;  // the value in --help; nullptr: the names joined by "|"
    const char* help;
    std::span<const LookChoice> choices;
    std::optional<LookPart> part;  // the part the look rules name, if any
    // The list's current choice in `look`; nullptr for the presets, which
    // hold no choice of their own.
    int (*current)(const LookSettings& look);
    // `look` with the choice `value` of this list (a preset replaces it all).
    LookSettings (*with)(LookSettings look, int value);

    bool isPresets() const { return current == nullptr; }
    const LookChoice* choiceOf(int value) const;
    const LookChoice* choiceNamed(const std::string& cliName) const;
    std::string valueTextOrNames() const;
};

// The preset that sets the parts no list holds as `look` has them: the colour
// look of its kind, the interlaced look, or nullptr for the grey ones.
const LookChoice* PresetOfPart(LookPart part, const LookSettings& look);

// The presets first, then the look's settings, in the order of --help and of
// the "Look" menu.
std::span<const LookList> LookLists();
const LookList& LookPresets();
// The list of a part the rules name; nullptr for the parts no list holds
// (LookPart::Colour, Interlace, Hires).
const LookList* LookListOf(LookPart part);

// The choice that holds a part of `look` as it is set, and its list (the
// presets for the interlace and the colour looks); nullopt for LookPart::Hires
// (a mode, no choice of the look) and for the colour of a grey look.
struct HeldChoice {
    const LookList* list;
    const LookChoice* choice;
};
std::optional<HeldChoice> ChoiceHolding(LookPart part, const LookSettings& look);

}  // namespace vz
