/*
 * A table pairs each clash between two settings, and its reason, with a test on the settings, and
 * the other functions ask that table. LookClashesOf runs its tests and collects the clashes that
 * hold. ModeClash compares two such results, before and after a mode change, and picks a new one
 * that involves a part the presets set. ClipLookNote adds no clash, only words on what a clip does
 * without. Nothing here changes settings or keeps state between calls.
 */
#include "app/look_rules.h"

#include <algorithm>

namespace vz {

namespace {

// TwoColours matters here only while HiresMode is 1: 1 and 0 give true, 1 and 1 give false. So
// black and white cells clash with hires until two colours are chosen.
bool fourLevelHires(const Settings& s) { return s.HiresMode == 1 && s.TwoColours == 0; }
bool greysPerPicture(const Settings& s) { return s.look.greys == SharedGreys::PerPicture; }
bool interlaced(const Settings& s) { return s.look.interlace == Interlace::On; }
bool inColour(const Settings& s) { return s.look.inColour(); }
bool hiresCells(const Settings& s) { return s.look.hiresCells == HiresCells::Among; }
bool likeness(const Settings& s) { return s.look.likeness == Likeness::On; }
bool flatLevels(const Settings& s) { return s.look.flatLevels != FlatLevels::Off; }

struct Rule {
    // Copied out to callers, while why still points at the row's string literal and stays valid
    // for the whole run. Comparing two clashes compares that pointer, not the text, so copies of
    // one row are equal, but a clash built elsewhere in the same words need not be.
    LookClash clash;
    // A plain function pointer, so a row's lambda can capture nothing and judges by its argument
    // alone; true means the clash holds.
    bool (*breaks)(const Settings&);
};

// The order of rows is the order of the results, and SetLook refuses with the first new clash it
// meets, so moving a row can change the reason given. Some rows test !inColour because the colour
// looks have a row of their own for that part: a colour look must keep cellColours at Black, and
// the rows that call Black a clash would otherwise fire beside it. The palette row is the reverse
// of the other Colour rows, as it holds when the look is not in colour.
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
    // The colour looks choose all of this themselves.
    {{LookPart::Colour, LookPart::Hires,
      "the colour looks set the character mode themselves (colour: multicolour with hires cells among them, "
      "colour-hires: hires), so the grey looks' hires switches do not act in them"},
     [](const Settings& s) { return inColour(s) && (s.HiresMode == 1 || s.TwoColours == 1); }},
    {{LookPart::Dither, LookPart::Colour,
      "the colour looks place their dots in their own training in colour; the grey looks' other dithers do not "
      "act in them"},
     [](const Settings& s) { return inColour(s) && s.look.dither != DitherKind::BlueNoise; }},
    {{LookPart::TrainIn, LookPart::Colour, "the colour looks train their characters in the C64's colours"},
     [](const Settings& s) { return inColour(s) && s.look.trainIn != TrainIn::C64; }},
    {{LookPart::CellColours, LookPart::Colour,
      "the colour looks choose each cell's colour RAM with its character, any of the colours its mode allows"},
     [](const Settings& s) { return inColour(s) && s.look.cellColours != CellColours::Black; }},
    {{LookPart::Greys, LookPart::Colour, "the colour looks choose $D021-$D023 per picture from all sixteen colours"},
     [](const Settings& s) { return inColour(s) && greysPerPicture(s); }},
    {{LookPart::Interlace, LookPart::Colour, "the colour looks show one picture; only the grey best look interlaces"},
     [](const Settings& s) { return inColour(s) && s.look.interlace == Interlace::On; }},
    // Hires cells among the multicolour ones and the likeness act in one
    // screen of characters trained in C64 greys, each cell black or white, on
    // the classic greys.
    {{LookPart::HiresCells, LookPart::Colour, "the colour looks choose their hires cells themselves"},
     [](const Settings& s) { return hiresCells(s) && inColour(s); }},
    {{LookPart::HiresCells, LookPart::TrainIn,
      "hires cells are chosen in the training in C64 greys; a codebook trained on grey samples has none"},
     [](const Settings& s) { return hiresCells(s) && !inColour(s) && s.look.trainIn == TrainIn::Grey; }},
    {{LookPart::HiresCells, LookPart::CellColours,
      "a hires cell shows $D021's grey and its own black or white; with every cell black it has nothing to choose"},
     [](const Settings& s) { return hiresCells(s) && !inColour(s) && s.look.cellColours == CellColours::Black; }},
    {{LookPart::HiresCells, LookPart::Greys,
      "greys chosen per picture share one colour-RAM value among all cells, while a hires cell needs its own"},
     [](const Settings& s) { return hiresCells(s) && greysPerPicture(s); }},
    {{LookPart::HiresCells, LookPart::Interlace,
      "the two interlaced pictures are multicolour screens sharing one colour RAM; hires cells are one picture's"},
     [](const Settings& s) { return hiresCells(s) && interlaced(s); }},
    {{LookPart::Likeness, LookPart::Colour, "the colour looks judge their cells by their own error in colour"},
     [](const Settings& s) { return likeness(s) && inColour(s); }},
    {{LookPart::Likeness, LookPart::TrainIn,
      "the likeness weighs the eye's error in the training in C64 greys; a codebook trained on grey samples has "
      "none"},
     [](const Settings& s) { return likeness(s) && !inColour(s) && s.look.trainIn == TrainIn::Grey; }},
    {{LookPart::Likeness, LookPart::CellColours,
      "the likeness weighs the error of cells that choose black or white; with every cell black it does not act"},
     [](const Settings& s) { return likeness(s) && !inColour(s) && s.look.cellColours == CellColours::Black; }},
    {{LookPart::Likeness, LookPart::Greys,
      "the likeness weighs the error on the classic greys; greys chosen per picture are judged without it"},
     [](const Settings& s) { return likeness(s) && greysPerPicture(s); }},
    {{LookPart::Likeness, LookPart::Interlace,
      "the two interlaced pictures are polished by their own likeness, the same in either choice"},
     [](const Settings& s) { return likeness(s) && interlaced(s); }},
    // Flat levels are rows of one pixel code across in one screen of
    // characters trained in C64 greys.
    {{LookPart::FlatLevels, LookPart::Colour, "the colour looks judge their smooth cells in colour"},
     [](const Settings& s) { return flatLevels(s) && inColour(s); }},
    {{LookPart::FlatLevels, LookPart::TrainIn,
      "flat levels are characters of the training in C64 greys; a codebook trained on grey samples has none"},
     [](const Settings& s) { return flatLevels(s) && !inColour(s) && s.look.trainIn == TrainIn::Grey; }},
    {{LookPart::FlatLevels, LookPart::Interlace,
      "the interlaced look always draws flat levels of its own, from both pictures"},
     [](const Settings& s) { return flatLevels(s) && interlaced(s); }},
    {{LookPart::Palette, LookPart::Colour,
      "the palette is the RGB of the colour looks; the grey looks show the C64's greys as they always have"},
     [](const Settings& s) { return !inColour(s) && s.look.palette != PaletteKind::Pepto; }},
};

}  // namespace

// Does not stop at the first hit, so one part can appear in several clashes. For per-picture greys
// with black and white cells, the classic dither and four-level hires, the first four rows all
// hold: greys against cell colours, dither and hires, then cell colours against hires.
std::vector<LookClash> LookClashesOf(const Settings& s) {
    std::vector<LookClash> clashes;
    for (const Rule& r : kRules)
        if (r.breaks(s)) clashes.push_back(r.clash);
    return clashes;
}

// With an interlaced look, HiresMode going from 0 to 1 returns the clash of interlace with hires.
// If it is 1 already and only TwoColours changes, that clash stands in both lists and the result
// is nullopt.
std::optional<LookClash> ModeClash(const Settings& now, const Settings& next) {
    const std::vector<LookClash> before = LookClashesOf(now);
    for (const LookClash& c : LookClashesOf(next)) {
        // Greys and cell colours also clash with hires, but fail this test and are passed over.
        const bool presetsOnly = Involves(c, LookPart::Colour) || Involves(c, LookPart::Interlace);
        // The colour row covers both hires switches, so turning on the second while the first is
        // on gives the same clash, which is not reported again.
        if (Involves(c, LookPart::Hires) && presetsOnly && std::find(before.begin(), before.end(), c) == before.end())
            return c;
    }
    return std::nullopt;
}

std::string ClipLookNote(const Settings& s) {
    // Nothing to note for a single picture, or where flat levels cannot act anyway: interlace, the
    // colour looks and training on grey samples each clash with them in the table.
    if (s.trainingFrameCount() < 2 || !flatLevels(s) || interlaced(s) || inColour(s) ||
        s.look.trainIn != TrainIn::C64)
        return {};
    return "flat levels act on one picture: the " + std::to_string(s.trainingFrameCount()) +
           " frames of the clip share one character set and are drawn without them (the shown frame keeps them)";
}

}  // namespace vz
