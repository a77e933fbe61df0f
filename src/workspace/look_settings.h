#pragma once
// How the picture is made to look on the C64, beyond the classic conversion.
// Every default is the classic look, which keeps the conversion byte for byte.
namespace vz {

enum class DitherKind : int { Classic = 0, Bayer = 1, BlueNoise = 2, FloydSteinberg = 3, Atkinson = 4 };
// Where the characters are trained: on the grey samples (classic), or on the
// cells already reduced to C64 greys, matched by what the eye sees.
enum class TrainIn : int { Grey = 0, C64 = 1 };
// The fourth multicolour colour (and the hires foreground) of each cell.
enum class CellColours : int { Black = 0, BlackWhite = 1 };
enum class FitKind : int { Cut = 0, Contain = 1, Cover = 2 };
enum class LevelsKind : int { AsIs = 0, Auto = 1 };
// The multicolour greys shared by all cells ($D021-$D023 and one colour-RAM
// value): always black, dark grey, grey and light grey, or four of the C64's
// five greys chosen for each picture.
enum class SharedGreys : int { Classic = 0, PerPicture = 1 };
// One picture, or two on alternate frames (50 Hz) seen as the mean of their light.
enum class Interlace : int { Off = 0, On = 1 };
// The colour looks: the picture in the C64's sixteen colours, in multicolour
// characters (hires cells among them where they serve better) or in hires ones.
enum class ColourLook : int { Grey = 0, Multicolour = 1, Hires = 2 };
// The RGB the sixteen colours stand for.
enum class PaletteKind : int { Pepto = 0, Colodore = 1 };
// Whether multicolour cells trained in C64 greys may show hires characters
// ($D021's grey and the cell's black or white, one pixel wide).
enum class HiresCells : int { Off = 0, Among = 1 };
// Whether the eye's error in C64 greys also weighs structural likeness: a
// texture where the source is flat counts more than a slightly wrong grey.
enum class Likeness : int { Off = 0, On = 1 };
// Whether smooth areas of one screen may take flat levels: rows one grey
// across, repeating every three pixel rows, which the eye's blur sees as one
// even grey (the interlaced look always draws its own). Dotted: a level's
// rows may also be two codes in alternate pixel pairs (nearly flat levels
// between the flat ones, most of all between black and 41), and dark cells
// with a little noise count as smooth.
enum class FlatLevels : int { Off = 0, On = 1, Dotted = 2 };

struct LookSettings {
    DitherKind dither = DitherKind::Classic;
    TrainIn trainIn = TrainIn::Grey;
    CellColours cellColours = CellColours::Black;
    FitKind fit = FitKind::Cut;
    LevelsKind levels = LevelsKind::AsIs;
    SharedGreys greys = SharedGreys::Classic;
    Interlace interlace = Interlace::Off;
    ColourLook colour = ColourLook::Grey;
    PaletteKind palette = PaletteKind::Pepto;
    HiresCells hiresCells = HiresCells::Off;
    Likeness likeness = Likeness::Off;
    FlatLevels flatLevels = FlatLevels::Off;

    bool operator==(const LookSettings&) const = default;
    // Whether the C64 result needs anything beyond the classic conversion.
    bool convertsAsClassic() const {
        return dither == DitherKind::Classic && trainIn == TrainIn::Grey && cellColours == CellColours::Black &&
               interlace == Interlace::Off && colour == ColourLook::Grey;
    }
    bool inColour() const { return colour != ColourLook::Grey; }
};

// The presets of the "Look" menu and --look.
enum class LookPreset : int { Classic = 0, Best = 1, BestGreys = 2, BestInterlaced = 3, Colour = 4, ColourHires = 5 };
LookSettings lookOfPreset(LookPreset preset);

inline LookSettings lookOfPreset(LookPreset preset) {
    LookSettings look;
    if (preset == LookPreset::Classic) return look;
    look.dither = DitherKind::BlueNoise;
    look.trainIn = TrainIn::C64;
    // Levels stay as they are: stretching them moves the picture away from
    // its source, which is what the look is judged against.
    look.fit = FitKind::Cover;
    if (preset == LookPreset::Colour) look.colour = ColourLook::Multicolour;
    else if (preset == LookPreset::ColourHires) look.colour = ColourLook::Hires;
    else if (preset == LookPreset::BestGreys) look.greys = SharedGreys::PerPicture;
    else look.cellColours = CellColours::BlackWhite;
    if (preset == LookPreset::BestInterlaced) look.interlace = Interlace::On;
    if (preset == LookPreset::Best) {
        look.hiresCells = HiresCells::Among, look.likeness = Likeness::On;
        look.flatLevels = FlatLevels::Dotted;
    }
    return look;
}

}  // namespace vz
