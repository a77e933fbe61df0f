#include "app/look_rules.h"

namespace vz {

namespace {

bool fourLevelHires(const Settings& s) { return s.HiresMode == 1 && s.TwoColours == 0; }
bool greysPerPicture(const Settings& s) { return s.look.greys == SharedGreys::PerPicture; }
bool interlaced(const Settings& s) { return s.look.interlace == Interlace::On; }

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
    {{LookPart::Interlace, LookPart::TrainIn,
      "the two interlaced pictures are trained in C64 greys, each against what the other leaves over; a codebook "
      "trained on grey samples makes one picture"},
     [](const Settings& s) { return interlaced(s) && s.look.trainIn == TrainIn::Grey; }},
    {{LookPart::Interlace, LookPart::Hires,
      "the two interlaced pictures are multicolour screens sharing one colour RAM; a hires cell shows one "
      "background and one foreground colour"},
     [](const Settings& s) { return interlaced(s) && s.HiresMode == 1; }},
};

}  // namespace

std::vector<LookClash> LookClashesOf(const Settings& s) {
    std::vector<LookClash> clashes;
    for (const Rule& r : kRules)
        if (r.breaks(s)) clashes.push_back(r.clash);
    return clashes;
}

}  // namespace vz
