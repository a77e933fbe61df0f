#include "look/character_model.h"

#include <algorithm>

#include "c64/charset.h"
#include "look/shared_greys.h"

namespace vz::look {

namespace {
// How much structural likeness adds (measured on photos, see docs/quality.md:
// 4 gains most of what SSIM can gain before the PSNR lead shrinks faster).
constexpr double kLikeness = 4;
}  // namespace

CharacterModel ModelFor(const Settings& s) { return ModelFor(s, kClassicGreys); }

CharacterModel ModelFor(const Settings& s, const std::array<int, 4>& greys) {
    const bool cellColours = s.look.cellColours == CellColours::BlackWhite;
    CharacterModel m;
    if (s.HiresMode == 0) {
        m.fixedLevel = {greys[0], greys[1], greys[2], 0};
        m.variableCode = 3;
        m.options = cellColours ? std::vector<int>{0, 255} : std::vector<int>{greys[3]};
        // Only a single screen of characters trained in C64 greys, each cell its own colour.
        const bool trained = cellColours && s.look.trainIn == TrainIn::C64 && s.look.interlace == Interlace::Off &&
                             s.look.greys == SharedGreys::Classic;
        m.hiresCells = trained && s.look.hiresCells == HiresCells::Among;
        if (trained && s.look.likeness == Likeness::On) m.likeness = kLikeness;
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

std::uint8_t CharacterModel::colourRam(int variable, bool hiresCell) const {
    const int colour = ColourOfGrey(variable);
    return static_cast<std::uint8_t>(multicolour && !hiresCell ? 8 + colour : colour);
}

CharacterModel HiresCellModel(const CharacterModel& m) {
    CharacterModel h = m;
    h.unitWidth = 1;
    h.codeCount = 2;
    h.fixedLevel = {m.fixedLevel[0], 0, 0, 0};
    h.variableCode = 1;
    h.multicolour = false;
    h.hiresCells = false;
    return h;
}

}  // namespace vz::look
