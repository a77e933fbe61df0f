/*
 * Picks the set of grey levels, codes and cell colours for the current mode, and maps a level to
 * its code and a cell's grey to its colour RAM value.
 */
#include "c64/look/character_model.h"

#include "c64/charset.h"

namespace vz::look {

// The multicolour case and the last one leave some fields at the defaults of CharacterModel, so a
// change to those defaults changes these modes.
CharacterModel ModelFor(const Settings& s) {
    const bool cellColours = s.look.cellColours == CellColours::BlackWhite;
    CharacterModel m;
    if (s.HiresMode == 0) {
        m.fixedLevel = {149, 68, 108, 0};
        m.variableCode = 3;
        m.options = cellColours ? std::vector<int>{0, 255} : std::vector<int>{0};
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
    m.fixedLevel = {149, 68, 108, 0};
    m.options = {0};
    return m;
}

int CharacterModel::codeOfLevel(int level) const {
    if (codeCount == 2) return level >= 128 ? 1 : 0;
    return MulticolourCode(level);
}

std::uint8_t CharacterModel::colourRam(int variable) const {
    // C64 colour numbers of the greys: black 0, white 1, dark grey 11, grey 12, light grey 15.
    int colour = 0;
    switch (variable) {
        case 255: colour = 1; break;
        case 68: colour = 11; break;
        case 108: colour = 12; break;
        case 149: colour = 15; break;
        default: colour = 0; break;
    }
    // Bit 3 of colour RAM makes a cell multicolour and leaves three bits for the colour. ModelFor
    // offers only 0 and 255 there, giving 8 and 9.
    return static_cast<std::uint8_t>(multicolour ? 8 + colour : colour);
}

}  // namespace vz::look
