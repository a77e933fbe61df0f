#include "look/character_model.h"

#include <algorithm>

#include "c64/charset.h"
#include "look/shared_greys.h"

namespace vz::look {

CharacterModel ModelFor(const Settings& s) { return ModelFor(s, kClassicGreys); }

CharacterModel ModelFor(const Settings& s, const std::array<int, 4>& greys) {
    const bool cellColours = s.look.cellColours == CellColours::BlackWhite;
    CharacterModel m;
    if (s.HiresMode == 0) {
        m.fixedLevel = {greys[0], greys[1], greys[2], 0};
        m.variableCode = 3;
        m.options = cellColours ? std::vector<int>{0, 255} : std::vector<int>{greys[3]};
        return m;
    }
    m.unitWidth = 1;
    m.multicolour = false;
    if (s.TwoColours == 1) {
        m.codeCount = 2;
        m.fixedLevel = {0, 0, 0, 0};
        m.variableCode = 1;
        m.options = cellColours ? std::vector<int>{255, 0, 68, 108, 149} : std::vector<int>{255};
        return m;
    }
    m.fixedLevel = kClassicGreys;
    // No code shows colour RAM; in hires it holds the foreground, white as
    // in two colours.
    m.options = {255};
    return m;
}

int CharacterModel::codeOfLevel(int level) const {
    if (codeCount == 2) return level >= 128 ? 1 : 0;
    for (int code = 0; code < codeCount; ++code)
        if (code != variableCode && fixedLevel[code] == level) return code;
    if (variableCode >= 0 && std::find(options.begin(), options.end(), level) != options.end()) return variableCode;
    return MulticolourCode(level);
}

std::uint8_t CharacterModel::colourRam(int variable) const {
    const int colour = ColourOfGrey(variable);
    return static_cast<std::uint8_t>(multicolour ? 8 + colour : colour);
}

}  // namespace vz::look
