/*
 * Tables of the choices a look offers, with their command-line names, labels and help, and the
 * functions that search them. Each list carries functions to read and set its value in a
 * LookSettings, so a caller can handle the lists alike without knowing the field behind each. The
 * presets are a list too, but one that replaces the whole look. PresetOfPart and ChoiceHolding go
 * the other way, from a part of a look to the choice that accounts for its present value.
 */
#include "app/look_choices.h"

#include <type_traits>

namespace vz {

namespace {

// Each row holds the enumerator as an int, the command-line name and the label. The lookups below
// go by value or name, not by position; row order sets the order of the names in valueTextOrNames.
constexpr LookChoice kPresets[] = {
    {int(LookPreset::Classic), "classic", "Classic Look"},
    {int(LookPreset::Best), "best", "Best Look"},
    {int(LookPreset::BestGreys), "best-greys", "Best Look in Four Greys"},
    {int(LookPreset::BestInterlaced), "best-interlaced", "Best Look, Interlaced"},
    {int(LookPreset::Colour), "colour", "Colour Look"},
    {int(LookPreset::ColourHires), "colour-hires", "Colour Look in Hires"},
};
constexpr LookChoice kDithers[] = {
    {int(DitherKind::Classic), "classic", "Dither: Classic"},
    {int(DitherKind::Bayer), "bayer", "Dither: Bayer 8x8"},
    {int(DitherKind::BlueNoise), "blue-noise", "Dither: Blue Noise"},
    {int(DitherKind::FloydSteinberg), "floyd-steinberg", "Dither: Floyd-Steinberg"},
    {int(DitherKind::Atkinson), "atkinson", "Dither: Atkinson"},
};
constexpr LookChoice kTrainIn[] = {
    {int(TrainIn::Grey), "grey", "Train in Grey"},
    {int(TrainIn::C64), "c64", "Train in C64 Greys"},
};
constexpr LookChoice kCellColours[] = {
    {int(CellColours::Black), "black", "Cell Colours: Black"},
    {int(CellColours::BlackWhite), "black-white", "Cell Colours: Black or White"},
};
constexpr LookChoice kGreys[] = {
    {int(SharedGreys::Classic), "classic", "Greys: Classic Four"},
    {int(SharedGreys::PerPicture), "per-picture", "Greys: Chosen per Picture"},
};
constexpr LookChoice kFits[] = {
    {int(FitKind::Cut), "cut", "Fit: Cut"},
    {int(FitKind::Contain), "contain", "Fit: Contain"},
    {int(FitKind::Cover), "cover", "Fit: Cover"},
};
constexpr LookChoice kPalettes[] = {
    {int(PaletteKind::Pepto), "pepto", "Palette: Pepto"},
    {int(PaletteKind::Colodore), "colodore", "Palette: Colodore"},
};
constexpr LookChoice kHiresCells[] = {
    {int(HiresCells::Off), "off", "Hires Cells: Off"},
    {int(HiresCells::Among), "among", "Hires Cells: Among Multicolour"},
};
constexpr LookChoice kLikeness[] = {
    {int(Likeness::Off), "off", "Likeness: Off"},
    {int(Likeness::On), "on", "Likeness: On"},
};
constexpr LookChoice kFlatLevels[] = {
    {int(FlatLevels::Off), "off", "Flat Levels: Off"},
    {int(FlatLevels::On), "on", "Flat Levels: On"},
    {int(FlatLevels::Dotted), "dotted", "Flat Levels: With Dotted Rows"},
};
// The command-line name of AsIs is "none", unlike its label; choiceNamed matches the former.
constexpr LookChoice kLevels[] = {
    {int(LevelsKind::AsIs), "none", "Levels: As Is"},
    {int(LevelsKind::Auto), "auto", "Levels: Auto"},
};

// The accessors of one field of the look, as the table's functions.
template <auto Field>
int currentOf(const LookSettings& look) {
    // Gives the field as the int that LookChoice::value holds, ready for choiceOf. With the field
    // as a template argument, each instantiation is an ordinary function whose address can stand
    // in the table.
    return int(look.*Field);
}
// Works on its own copy of the look and returns it with one field changed, so the caller's look
// stays as it was and the other fields carry over.
template <auto Field>
LookSettings withValue(LookSettings look, int value) {
    using T = std::remove_reference_t<decltype(look.*Field)>;
    // T is the field's own type, taken from the member pointer. The cast checks nothing, so the
    // value should come from a row of the matching table.
    look.*Field = T(value);
    return look;
}
// The look passed in is ignored, since a preset sets the look as a whole. Single options must
// therefore be applied after the preset, or it discards them.
LookSettings withPreset(LookSettings, int value) { return lookOfPreset(LookPreset(value)); }

// The presets must stay first, because LookPresets returns element 0. They have no function to
// read a current value, which is harmless as long as their part is nullopt: ChoiceHolding calls
// that function just on lists found by part. A new row with a part needs both functions.
const LookList kLists[] = {
    {"--look", nullptr,
     "the look preset: classic (default, the classic conversion byte for byte); best (blue noise, "
     "characters trained in C64 greys, black or white per cell, hires cells among them, likeness, cover fit); best-greys "
     "(blue noise, characters trained in C64 greys, one colour-RAM value for all cells, four greys chosen per "
     "picture, cover fit); best-interlaced "
     "(best with two character sets and screens shown on alternate frames, seen as their mean: "
     "flickers at 50 Hz); colour (the C64's sixteen colours: multicolour characters trained in colour, hires "
     "cells among them, $D021-$D023 chosen per picture, each cell's colour RAM with its character, cover fit); "
     "colour-hires (the same in hires characters: $D021 shared, each cell's foreground any of 16)",
     kPresets, std::nullopt, nullptr, withPreset},
    {"--dither", "KIND",
     "classic (\"Dither Strength\", \"Additive Dither\"), bayer (centred 8x8, no brightness bias), "
     "blue-noise (tiled void-and-cluster mask), floyd-steinberg or atkinson (serpentine error diffusion)",
     kDithers, LookPart::Dither, currentOf<&LookSettings::dither>, withValue<&LookSettings::dither>},
    {"--train-in", nullptr,
     "grey (classic: the codebook is trained on grey samples) or c64 (characters trained on the cells "
     "reduced to C64 greys, matched by a 3x3 blur of what the eye sees)",
     kTrainIn, LookPart::TrainIn, currentOf<&LookSettings::trainIn>, withValue<&LookSettings::trainIn>},
    {"--cell-colours", nullptr,
     "black (classic) or black-white: each multicolour cell takes black or white for its fourth colour "
     "(hires two-colour: any of the five greys as foreground); refused in hires four levels",
     kCellColours, LookPart::CellColours, currentOf<&LookSettings::cellColours>,
     withValue<&LookSettings::cellColours>},
    {"--greys", nullptr,
     "multicolour greys shared by all cells: classic ($D021 light grey 15, $D022 dark grey 11, $D023 "
     "grey 12, colour RAM 8: black) or per-picture: four of the five greys 0, 68, 108, 149, 255 "
     "chosen for each picture, white (1) standing in the register of the grey left out, colour RAM 9 "
     "(white) when black is left out; only with the look's own dithers, multicolour, --cell-colours black",
     kGreys, LookPart::Greys, currentOf<&LookSettings::greys>, withValue<&LookSettings::greys>},
    {"--fit", nullptr,
     "pictures and video frames of other sizes: cut (classic: top-left 320x200), contain (scaled to fit, "
     "centred, black bars) or cover (scaled to fill, centred crop); contain and cover apply a JPEG's "
     "EXIF orientation",
     kFits, std::nullopt, currentOf<&LookSettings::fit>, withValue<&LookSettings::fit>},
    {"--levels", nullptr,
     "none (classic) or auto: each picture's or video frame's 1st to 99th percentile is stretched over "
     "the greys the C64 shows",
     kLevels, std::nullopt, currentOf<&LookSettings::levels>, withValue<&LookSettings::levels>},
    {"--palette", nullptr, "the RGB of the sixteen colours in the colour looks: pepto (default) or colodore",
     kPalettes, LookPart::Palette, currentOf<&LookSettings::palette>, withValue<&LookSettings::palette>},
    {"--hires-cells", nullptr,
     "off or among: multicolour cells may show hires characters instead ($D021's grey and the cell's black "
     "or white, one pixel wide); only with characters trained in C64 greys, black or white per cell, the "
     "classic greys, one picture (in hires every cell is hires already)",
     kHiresCells, LookPart::HiresCells, currentOf<&LookSettings::hiresCells>, withValue<&LookSettings::hiresCells>},
    {"--likeness", nullptr,
     "off or on: the eye's error in C64 greys also weighs structural likeness (a texture where the source is "
     "flat counts more than a slightly wrong grey); only with characters trained in C64 greys, black or white "
     "per cell, the classic greys, one picture",
     kLikeness, LookPart::Likeness, currentOf<&LookSettings::likeness>, withValue<&LookSettings::likeness>},
    {"--flat-levels", nullptr,
     "off, on or dotted: smooth areas take rows of one grey across repeating every three pixel rows, which "
     "the eye sees as one even grey (no dither texture); dotted also lets the rows alternate two greys in "
     "pixel pairs (nearly even levels between those, as between black and 41) and counts dark cells with "
     "faint noise as smooth; only with characters trained in C64 greys, one picture (the interlaced look draws "
     "its own; a clip's frames share one character set and take none)",
     kFlatLevels, LookPart::FlatLevels, currentOf<&LookSettings::flatLevels>,
     withValue<&LookSettings::flatLevels>},
};

}  // namespace

// The pointer leads into the static tables and stays valid for the whole run; null means that no
// row has this value.
const LookChoice* LookList::choiceOf(int value) const {
    for (const LookChoice& c : choices)
        if (c.value == value) return &c;
    return nullptr;
}

// The name must match exactly, upper and lower case included; an unknown or empty name gives null.
const LookChoice* LookList::choiceNamed(const std::string& cliName) const {
    for (const LookChoice& c : choices)
        if (cliName == c.cliName) return &c;
    return nullptr;
}

std::string LookList::valueTextOrNames() const {
    // A list's own placeholder wins over the names: "--dither" gives "KIND", while "--fit", which
    // has none, gives "cut|contain|cover".
    if (valueText) return valueText;
    std::string names;
    for (const LookChoice& c : choices) {
        // The bar goes in front of each name but the first, so none is left at the end.
        if (!names.empty()) names += '|';
        names += c.cliName;
    }
    return names;
}

std::span<const LookList> LookLists() { return kLists; }

const LookList& LookPresets() { return kLists[0]; }

// Colour and interlace have no list of their own; they come with a preset, so the preset is what
// can be named for them. The result is null for other parts, and for these two when the look has
// neither a colour look nor interlace on.
const LookChoice* PresetOfPart(LookPart part, const LookSettings& look) {
    if (part == LookPart::Colour && look.colour == ColourLook::Multicolour) return LookPresets().choiceOf(int(LookPreset::Colour));
    if (part == LookPart::Colour && look.colour == ColourLook::Hires) return LookPresets().choiceOf(int(LookPreset::ColourHires));
    if (part == LookPart::Interlace && look.interlace == Interlace::On)
        return LookPresets().choiceOf(int(LookPreset::BestInterlaced));
    return nullptr;
}

const LookList* LookListOf(LookPart part) {
    for (const LookList& l : kLists)
        if (l.part == part) return &l;
    return nullptr;
}

// Finds which list and choice give a part its present value. Colour and interlace are answered
// from the presets, the rest from the list of that part.
std::optional<HeldChoice> ChoiceHolding(LookPart part, const LookSettings& look) {
    if (part == LookPart::Colour) {
        const LookChoice* preset = PresetOfPart(part, look);
        // Without a colour look no preset stands for this part, so there is no choice to name.
        if (!preset) return std::nullopt;
        return HeldChoice{&LookPresets(), preset};
    }
    if (part == LookPart::Interlace) {
        // Unlike colour, interlace gets an answer when off as well: Best is then named, whichever
        // preset the look was made from.
        const LookPreset preset = look.interlace == Interlace::On ? LookPreset::BestInterlaced : LookPreset::Best;
        return HeldChoice{&LookPresets(), LookPresets().choiceOf(int(preset))};
    }
    const LookList* list = LookListOf(part);
    if (!list) return std::nullopt;
    // The list is always set here, but the choice is null if the field holds a value that has no
    // row in the table.
    return HeldChoice{list, list->choiceOf(list->current(look))};
}

}  // namespace vz
