#include "app/look_rules.h"

namespace vz {

namespace {

bool fourLevelHires(const Settings& s) { return s.HiresMode == 1 && s.TwoColours == 0; }
bool greysPerPicture(const Settings& s) { return s.look.greys == SharedGreys::PerPicture; }

struct Rule {
    LookClash clash;
    bool (*breaks)(const Settings&);
};

const Rule kRules[] = {
    {{LookPart::Greys, LookPart::CellColours,
      "greys chosen per picture share one colour-RAM value among all cells, while cell colours give each cell "
      "its own"},
     [](const Settings& s) { return greysPerPicture(s) && s.look.cellColours == CellColours::BlackWhite; }},
    {{LookPart::Greys, LookPart::Dither,
      "the classic dither shows only the classic four greys; greys chosen per picture need one of the look's own "
      "dithers"},
     [](const Settings& s) { return greysPerPicture(s) && s.look.dither == DitherKind::Classic; }},
    {{LookPart::Greys, LookPart::Hires,
      "greys chosen per picture fill the multicolour registers; a hires cell shows one background and one "
      "foreground colour"},
     [](const Settings& s) { return greysPerPicture(s) && s.HiresMode == 1; }},
    {{LookPart::CellColours, LookPart::Hires,
      "a C64 character screen cannot show four grey levels in hires, so its cells cannot choose colours; in two "
      "colours they can"},
     [](const Settings& s) { return s.look.cellColours == CellColours::BlackWhite && fourLevelHires(s); }},
};

}  // namespace

std::vector<LookClash> LookClashesOf(const Settings& s) {
    std::vector<LookClash> clashes;
    for (const Rule& r : kRules)
        if (r.breaks(s)) clashes.push_back(r.clash);
    return clashes;
}

}  // namespace vz
