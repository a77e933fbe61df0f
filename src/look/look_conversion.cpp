#include "look/look_conversion.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "c64/c64_conversion.h"
#include "c64/charset.h"
#include "look/dither/dither.h"
#include "look/character_model.h"
#include "look/colour/colour_screen.h"
#include "look/shared_greys.h"
#include "look/c64_training.h"
#include "look/flat_levels.h"
#include "look/interlaced_polish.h"
#include "look/interlaced_training.h"
#include "training/thread_team.h"

namespace vz::look {

namespace {

constexpr int kPolishRounds = 5;
// The polish that follows refines the characters against the screen itself:
// more passes of the training alone change the result by hundredths of a dB.
constexpr int kPicturePasses = 3;

GreyFrame frameOf(const Sample* samples) { return GreyFrame(samples, samples + kFrameSamples); }

GreyFrame reduceFrame(const Sample* frame, const Settings& s, const int* matrix4x4, const BitPairGreys& greys) {
    const std::vector<Sample> out = ReduceForTraining(frame, s, greys, matrix4x4);
    return GreyFrame(out.begin(), out.end());
}

// The 3x3 light sums of a frame, edges repeated, for comparing reductions.
// Each sum adds its nine in the same order everywhere (row above first, left
// to right), the edge rows and columns only reading their repeated pixels.
std::vector<double> lightSums(const Sample* f) {
    constexpr int W = kFrameWidth, H = kFrameHeight;
    std::array<double, 256> lightOf{};
    for (int g = 0; g < 256; ++g) lightOf[g] = dither::LightOf(g);
    std::vector<double> light(kFrameSamples), out(kFrameSamples);
    for (int i = 0; i < kFrameSamples; ++i) light[i] = lightOf[f[i]];
    for (int y = 0; y < H; ++y) {
        const double* rows[3] = {&light[std::max(y - 1, 0) * W], &light[y * W], &light[std::min(y + 1, H - 1) * W]};
        for (int x = 0; x < W; ++x) {
            const int left = std::max(x - 1, 0), right = std::min(x + 1, W - 1);
            double s = 0;
            for (const double* r : rows) s += r[left], s += r[x], s += r[right];
            out[y * W + x] = s;
        }
    }
    return out;
}

int characterCount(const Settings& s) { return s.CodebookLimit + 1; }

template <typename Samples>
Character codewordCodes(const Samples& c64Codebook, int i, const CharacterModel& m) {
    Character ch;
    const int base = kGeometry8x8.codewordBase(i);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int left = x - x % m.unitWidth;
            ch.code[y * 8 + x] = static_cast<std::uint8_t>(m.codeOfLevel(c64Codebook[base + y * 128 + left]));
        }
    return ch;
}

template <typename Samples>
std::vector<Character> codebookCharacters(const Samples& c64Codebook, const CharacterModel& m) {
    std::vector<Character> chars(kCodewordCount);
    for (int i = 0; i < kCodewordCount; ++i) chars[i] = codewordCodes(c64Codebook, i, m);
    return chars;
}

void writeCells(C64Screen& out, const std::vector<Character>& chars, const std::vector<CellChoice>& cells,
                const CharacterModel& m) {
    for (int n = 0; n < 1000; ++n) {
        out.codes[n] = static_cast<std::uint8_t>(cells[n].character);
        out.colourRam[n] = ColourRamOf(chars[cells[n].character], cells[n].variable, m);
    }
}

void writeView(C64Screen& out, const GreyFrame& screen) {
    for (int i = 0; i < kFrameSamples; ++i) out.view[i] = static_cast<Sample>(screen[i]);
}

// A hires character among multicolour ones as the multicolour codes of its
// bits, two by two: the same bytes.
Character asMulticolourCodes(Character ch) {
    if (!ch.hires) return ch;
    for (int i = 0; i < 64; i += 2) ch.code[i] = ch.code[i + 1] = static_cast<std::uint8_t>(2 * ch.code[i] + ch.code[i + 1]);
    ch.hires = false;
    return ch;
}

void writeCodebook(C64Screen& out, std::vector<Character> chars, const CharacterModel& m) {
    chars.resize(kCodewordCount);  // the unused characters: all code 0
    for (int i = 0; i < kCodewordCount; ++i) {
        const int base = kGeometry8x8.codewordBase(i);
        const Character ch = m.multicolour ? asMulticolourCodes(chars[i]) : chars[i];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                out.codebook8x8[base + y * 128 + x] = static_cast<Sample>(m.level(ch.code[y * 8 + x], m.options[0]));
    }
}

std::array<std::uint8_t, 2048> packCharacters(const std::vector<Character>& chars, const CharacterModel& m);

// Two pictures in turn: the first is the codebook, screen and colour RAM, the
// second rides beside it, and the view is what the eye sees of both.
void interlacedScreen(const GreyFrame& frame, const GreyFrame& reduced, const Settings& s, const DitherMatrices& dm,
                      const CharacterModel& m, C64Screen& out) {
    const InterlacedScreens two =
        TrainInterlacedScreens(frame, reduced, s, m, dm.m4x4, characterCount(s), kPolishRounds);
    writeCodebook(out, two.characters[0], m);
    writeCells(out, two.characters[0], two.cells[0], m);
    AlternatePicture second;
    second.charset = packCharacters(two.characters[1], m);
    for (int n = 0; n < 1000; ++n) second.codes[n] = static_cast<std::uint8_t>(two.cells[1][n].character);
    out.alternate = second;
    writeView(out, MeanOfScreens(RenderC64Screen(two.characters[0], two.cells[0], m),
                                 RenderC64Screen(two.characters[1], two.cells[1], m)));
}

// Characters for the flat levels of smooth areas (one screen), out of the
// characters the look may use.
constexpr int kFlatBudget = 48;

// The plan's smooth cells all flat at once: one flat cell among textured
// neighbours shows their texture at its edges.
void takeFlatLevels(const FlatPlan& flat, std::vector<Character>& chars, std::vector<CellChoice>& cells) {
    if (flat.cellPairs.empty()) return;
    const auto pairs = PlacedFlatPairs(flat, int(chars.size()), 0);
    chars.insert(chars.end(), flat.characters[0].begin(), flat.characters[0].end());
    for (int cell = 0; cell < 1000; ++cell) {
        if (flat.cellPairs[cell] < 0) continue;
        const FlatPair& f = pairs[FlatPhase(cell)][flat.cellPairs[cell]];
        cells[cell] = {f.first, f.variable};
    }
}

// Characters trained on the source frame's own C64 cells: codebook, screen,
// colours and view all from one training.
void trainedScreen(const C64ScreenInputs& in, const Settings& s, const DitherMatrices& dm, C64Screen& out) {
    const CharacterModel m = ModelFor(s, out.greys);
    const GreyFrame frame = frameOf(in.source.data());
    const GreyFrame reduced = reduceFrame(in.source.data(), s, dm.m4x4, out.greys);
    if (Interlaces(s)) return interlacedScreen(frame, reduced, s, dm, m, out);
    const FlatPlan flat = s.look.flatLevels != FlatLevels::Off
                              ? PlanFlatLevels(SeenGreys(frame), m, std::min(kFlatBudget, characterCount(s) / 4),
                                               PairPolish{}.likeness, 1, s.look.flatLevels == FlatLevels::Dotted)
                              : FlatPlan{};
    const int trained = characterCount(s) - int(flat.characters[0].size());
    std::vector<Character> chars = TrainC64Characters({frame}, {reduced}, m, trained, 6000, kPicturePasses);
    std::vector<CellChoice> cells = MatchC64Cells(frame, reduced, chars, m);
    // The polish then keeps each smooth cell's level only where the eye's
    // error (with its likeness) says it serves better than a texture.
    takeFlatLevels(flat, chars, cells);
    PolishC64Screen(frame, chars, cells, m, kPolishRounds, int(flat.characters[0].size()));
    writeCodebook(out, chars, m);
    writeCells(out, chars, cells, m);
    writeView(out, RenderC64Screen(chars, cells, m));
}

// The grey-trained screen through the converted codebook, each cell choosing
// its colour against the source frame where the mode allows. Returns the view.
GreyFrame codebookScreen(const C64ScreenInputs& in, const Settings& s, C64Screen& out) {
    const CharacterModel m = ModelFor(s, out.greys);
    const std::vector<Character> chars = codebookCharacters(out.codebook8x8, m);
    std::vector<CellChoice> cells(1000);
    for (int n = 0; n < 1000; ++n) cells[n] = {in.screenCodes[n], m.options[0]};
    if (ChoosesCellColours(s))
        cells = MatchC64Cells(frameOf(in.source.data()), RenderC64Screen(chars, cells, m), chars, m,
                              in.screenCodes.data());
    writeCells(out, chars, cells, m);
    return RenderC64Screen(chars, cells, m);
}

// Each codeword tile of a codebook picture on its own, so that a codeword
// looks the same wherever the screen uses it.
void reduceTiles(const Sample* src, Sample* dst, int w, int h, int tile, const Settings& s, const int* matrix,
                 const BitPairGreys& greys) {
    std::vector<Sample> in(std::size_t(tile) * tile), out(in.size());
    for (int ty = 0; ty + tile <= h; ty += tile)
        for (int tx = 0; tx + tile <= w; tx += tile) {
            for (int y = 0; y < tile; ++y)
                for (int x = 0; x < tile; ++x) in[y * tile + x] = src[(ty + y) * w + tx + x];
            ReducePicture(in.data(), out.data(), tile, tile, s, matrix, 4, greys);
            for (int y = 0; y < tile; ++y)
                for (int x = 0; x < tile; ++x) dst[(ty + y) * w + tx + x] = out[y * tile + x];
        }
}

std::array<std::uint8_t, 2048> packCharacters(const std::vector<Character>& chars, const CharacterModel& m) {
    std::array<std::uint8_t, 2048> bytes{};
    for (int i = 0; i < int(chars.size()) && i < kCodewordCount; ++i) {
        const std::array<std::uint8_t, 8> b = CharacterBytes(chars[i], m);
        std::copy(b.begin(), b.end(), bytes.begin() + 8 * i);
    }
    return bytes;
}

// The grey best look's screen of the source as a colour screen: its greys
// are C64 colours too.
colour::ColourClip greyBestScreen(const C64ScreenInputs& in, const Settings& colourSettings, const DitherMatrices& dm) {
    Settings s = colourSettings;
    const LookSettings colourLook = s.look;
    s.look = lookOfPreset(LookPreset::Best);
    s.look.fit = colourLook.fit, s.look.levels = colourLook.levels;
    s.HiresMode = 0;
    C64Screen grey;
    trainedScreen(in, s, dm, grey);
    // Packed as the grey look packs it: a hires character's codebook entry
    // holds its bits two by two, the same bytes.
    const std::array<std::uint8_t, 2048> charset = PackCharsetBytes(grey.codebook8x8.data(), grey.greys, false);
    colour::ColourClip clip;
    const auto colourOf = [&](int code) { return std::uint8_t(ColourOfGrey(grey.greys[code])); };
    clip.registers = {colourOf(0), colourOf(1), colourOf(2)};
    clip.glyphs.resize(kCodewordCount);
    for (int g = 0; g < kCodewordCount; ++g) std::copy_n(charset.begin() + 8 * g, 8, clip.glyphs[g].begin());
    clip.codes = {grey.codes};
    clip.colourRam = {grey.colourRam};
    return clip;
}

// The training frames in colour: one character set and one set of shared
// colours for the clip, each frame's screen and colour RAM.
Animation colourAnimation(const Workspace& ws, const C64Screen& shown) {
    const Settings& s = ws.settings;
    const int frames = s.trainingFrameCount();
    if (frames == 1 && shown.inColour()) {
        // One frame: the picture's own screen.
        Animation a;
        a.ownCharset = true;
        a.charset = shown.charset;
        a.screens = {shown.codes};
        a.colours = {shown.colourRam};
        a.registers = shown.registers;
        return a;
    }
    // A frame kept in grey alone is seen in grey.
    std::vector<std::vector<std::uint8_t>> greyFrames;
    greyFrames.reserve(std::size_t(frames));
    std::vector<const std::uint8_t*> rgb;
    for (int k = 0; k < frames; ++k) {
        const int f = s.SourceFrame + k;
        const std::uint8_t* colour = ws.colourFrames.colourOf(f, ws.frame(f));
        if (!colour) colour = greyFrames.emplace_back(colour::FrameColourOf(ws, f)).data();
        rgb.push_back(colour);
    }
    // The saves of one run (player, source, disk) ask for the same clip: the
    // last one is kept, known by its frames and settings.
    std::uint64_t key = 1469598103934665603ull;
    const auto mix = [&key](std::uint64_t v) { key = (key ^ v) * 1099511628211ull; };
    mix(std::uint64_t(s.look.colour)), mix(std::uint64_t(s.look.palette)), mix(std::uint64_t(characterCount(s)));
    for (const std::uint8_t* f : rgb)
        for (int i = 0; i < kColourFrameBytes; ++i) mix(f[i]);
    static std::mutex lastMutex;
    static std::optional<std::pair<std::uint64_t, Animation>> last;
    {
        const std::lock_guard lock(lastMutex);
        if (last && last->first == key) return last->second;
    }
    const colour::ColourClip clip = colour::ConvertInColour(rgb, s.look.colour, s.look.palette, characterCount(s));
    Animation a;
    a.ownCharset = true;
    for (int g = 0; g < int(clip.glyphs.size()) && g < kCodewordCount; ++g)
        std::copy(clip.glyphs[g].begin(), clip.glyphs[g].end(), a.charset.begin() + 8 * g);
    a.screens = clip.codes;
    a.colours = clip.colourRam;
    a.registers = {clip.registers.d021, clip.registers.d022, clip.registers.d023};
    const std::lock_guard lock(lastMutex);
    last = {key, a};
    return a;
}

}  // namespace

bool Interlaces(const Settings& s) {
    return s.look.interlace == Interlace::On && s.look.trainIn == TrainIn::C64 && s.HiresMode == 0;
}

bool ChoosesCellColours(const Settings& s) {
    return s.look.cellColours == CellColours::BlackWhite && !(s.HiresMode == 1 && s.TwoColours == 0);
}

void ReducePicture(const Sample* src, Sample* dst, int w, int h, const Settings& s, const int* matrix, int rows,
                   const std::array<int, 4>& greys, dither::Averages averages) {
    if (s.look.dither == DitherKind::Classic) {
        ConvertToC64(src, dst, w, h, matrix, rows, DitherSettings::from(s));
        return;
    }
    const int unit = s.HiresMode == 1 ? 1 : 2;
    const dither::GreyPalette palette = (s.HiresMode == 1 && s.TwoColours == 1) ? dither::kBlackWhite
                                        : s.HiresMode == 1                         ? dither::kFourGreys
                                                                                   : PaletteOf(greys);
    dither::Grid grid{w / unit, h, std::vector<int>(std::size_t(w / unit) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < grid.width; ++x) {
            // A double-width pixel shows the mean of the two it covers.
            int sum = 0;
            for (int u = 0; u < unit; ++u) sum += src[y * w + x * unit + u];
            grid.at(x, y) = (sum + unit / 2) / unit;
        }
    const dither::Grid out = dither::Dither(grid, palette, s.look.dither, averages);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < grid.width; ++x)
            for (int u = 0; u < unit; ++u) dst[y * w + x * unit + u] = static_cast<Sample>(out.at(x, y));
}

std::vector<Sample> ReduceForTraining(const Sample* frame, const Settings& s, const std::array<int, 4>& greys,
                                      const int* matrix) {
    std::vector<Sample> black(kFrameSamples);
    ReducePicture(frame, black.data(), kFrameWidth, kFrameHeight, s, matrix, 4, greys, dither::Averages::Light);
    const CharacterModel m = ModelFor(s, greys);
    if (!m.multicolour || !m.choosesColours()) return black;
    BitPairGreys whiteGreys = greys;
    whiteGreys[3] = 255;
    std::vector<Sample> white(kFrameSamples);
    ReducePicture(frame, white.data(), kFrameWidth, kFrameHeight, s, matrix, 4, whiteGreys, dither::Averages::Light);
    const std::vector<double> want = lightSums(frame), seen = SeenGreys(frame), withBlack = SeenGreys(black.data()),
                              withWhite = SeenGreys(white.data());
    const double floor = 9 * dither::LightOf(kLeastGreyForWhite);
    for (int cell = 0; cell < 1000; ++cell) {
        const int x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
        double eb = 0, ew = 0, brightest = 0;
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 8; ++x) {
                const int i = y * kFrameWidth + x;
                // Judged in the greys the eye sees: in light, the bright
                // pixels of a dark cell would outweigh all its dark ones.
                eb += (withBlack[i] - seen[i]) * (withBlack[i] - seen[i]);
                ew += (withWhite[i] - seen[i]) * (withWhite[i] - seen[i]);
                brightest = std::max(brightest, want[i]);
            }
        if (ew >= eb || brightest < floor) continue;
        for (int y = y0; y < y0 + 8; ++y)
            std::copy_n(white.begin() + y * kFrameWidth + x0, 8, black.begin() + y * kFrameWidth + x0);
    }
    return black;
}

Settings SettingsWith(const ConversionSettings& c) {
    Settings s;
    s.BlockMode = c.BlockMode;
    s.CodebookLimit = c.CodebookLimit;
    s.HiresMode = c.HiresMode;
    s.TwoColours = c.TwoColours;
    s.AdditiveDither = c.AdditiveDither;
    s.DitherStrength = c.DitherStrength;
    s.look = c.look;
    return s;
}

C64Screen ComputeC64Screen(const C64ScreenInputs& in, const DitherMatrices& dm) {
    C64Screen out;
    const Settings s = SettingsWith(in.latest);
    if (s.look.convertsAsClassic()) {
        // Each part as its own refresh converted it.
        const Settings view = SettingsWith(in.viewSettings);
        const bool sprites = view.BlockMode == BlockKind::Sprite24x21;
        ConvertToC64(in.dest.data(), out.view.data(), kFrameWidth, kFrameHeight, sprites ? dm.m3x4 : dm.m4x4,
                     sprites ? 3 : 4, DitherSettings::from(view));
        ConvertToC64(in.codebook8x8.data(), out.codebook8x8.data(), 128, 128, dm.m4x4, 4,
                     DitherSettings::from(SettingsWith(in.codebook8x8Settings)));
        ConvertToC64(in.codebook16x16.data(), out.codebook16x16.data(), 512, 128, dm.m4x4, 4,
                     DitherSettings::from(SettingsWith(in.codebook16x16Settings)));
        const Settings saved = SettingsWith(in.savedSettings);
        const CharacterModel m = ModelFor(saved, out.greys);
        out.codes = in.screenCodes;
        out.colourRam.fill(m.colourRam(m.options[0]));
        out.charset = PackCharsetBytes(out.codebook8x8.data(), out.greys, saved.HiresMode == 1);
        return out;
    }
    const bool sprites = s.BlockMode == BlockKind::Sprite24x21;
    if (s.look.inColour()) {
        // The 16x16 codebook is no part of the colour screen: shown as the classic conversion shows it.
        ConvertToC64(in.codebook16x16.data(), out.codebook16x16.data(), 512, 128, dm.m4x4, 4,
                     DitherSettings::from(SettingsWith(in.codebook16x16Settings)));
        colour::ComputeColourScreen(in, s, out, [&] { return greyBestScreen(in, s, dm); });
        return out;
    }
    if (ChoosesGreys(s)) out.greys = ChooseGreys({in.source.data()}, s);
    reduceTiles(in.codebook16x16.data(), out.codebook16x16.data(), 512, 128, 16, s, dm.m4x4, out.greys);
    if (s.look.trainIn == TrainIn::C64) {
        trainedScreen(in, s, dm, out);
    } else {
        reduceTiles(in.codebook8x8.data(), out.codebook8x8.data(), 128, 128, 8, s, dm.m4x4, out.greys);
        const GreyFrame shown = codebookScreen(in, s, out);
        if (s.BlockMode == BlockKind::Char8x8)
            writeView(out, shown);
        else
            ReducePicture(in.dest.data(), out.view.data(), kFrameWidth, kFrameHeight, s, sprites ? dm.m3x4 : dm.m4x4,
                          sprites ? 3 : 4, out.greys);
    }
    if (!ChoosesCellColours(s)) {
        // One colour-RAM value for every cell, whatever a cell's pixels would let it take.
        const CharacterModel m = ModelFor(s, out.greys);
        out.colourRam.fill(m.colourRam(m.options[0]));
    }
    out.charset = PackCharsetBytes(out.codebook8x8.data(), out.greys, s.HiresMode == 1);
    return out;
}

bool SameScreenInputs(const C64ScreenInputs& a, const C64ScreenInputs& b) {
    if (!(a.latest == b.latest)) return false;
    const LookSettings& look = a.latest.look;
    const bool sameGreyWork = a.dest == b.dest && a.codebook8x8 == b.codebook8x8 &&
                              a.codebook16x16 == b.codebook16x16 && a.screenCodes == b.screenCodes;
    if (look.convertsAsClassic())
        // The classic conversion never looks at the source.
        return a.viewSettings == b.viewSettings && a.codebook8x8Settings == b.codebook8x8Settings &&
               a.codebook16x16Settings == b.codebook16x16Settings && a.savedSettings == b.savedSettings &&
               sameGreyWork;
    if (a.source != b.source) return false;
    // A colour look reads the source's colour and the 16x16 codebook.
    if (look.inColour()) return a.sourceColour == b.sourceColour && a.codebook16x16 == b.codebook16x16;
    // Characters trained in C64 greys are made from the source alone.
    if (look.trainIn == TrainIn::C64) return a.codebook16x16 == b.codebook16x16;
    return sameGreyWork;
}

// The colour looks make their own codes from the frames' colour.
bool ReadsGreyCodes(const Settings& s) { return s.look.trainIn != TrainIn::C64 && !s.look.inColour(); }

Animation AnimationOf(const Workspace& ws, const C64Screen& shown, std::vector<ScreenBytes> screens,
                      GreysOfPlayer greysOfPlayer) {
    const Settings& s = ws.settings;
    if (s.look.inColour()) return colourAnimation(ws, shown);
    Animation a;
    if (greysOfPlayer == GreysOfPlayer::Chosen && ChoosesGreys(s)) {
        // One choice for the whole clip, over up to 16 of its frames, evenly spread.
        const int frames = s.trainingFrameCount(), sampled = std::min(frames, 16);
        std::vector<const Sample*> picked;
        for (int i = 0; i < sampled; ++i) picked.push_back(ws.trainingFrame(int((long long)i * frames / sampled)));
        a.greys = ChooseGreys(picked, s);
    }
    const CharacterModel m = ModelFor(s, a.greys);
    const bool colours = ChoosesCellColours(s);
    if (!ReadsGreyCodes(s)) {
        // Each frame is reduced once, for the training and the matching: kept
        // as samples (as small as the frames themselves), made grey where needed.
        const int frames = s.trainingFrameCount();
        std::vector<std::vector<Sample>> reductions(frames);
        const auto frameAt = [&ws, &a, &reductions](int k) {
            if (reductions[k].empty())
                reductions[k] = ReduceForTraining(ws.trainingFrame(k), ws.settings, a.greys, &ws.Dither4x4[0][0]);
            return FramePair{frameOf(ws.trainingFrame(k)), GreyFrame(reductions[k].begin(), reductions[k].end())};
        };
        a.ownCharset = true;
        if (Interlaces(s)) {
            const InterlacedClip two =
                TrainInterlacedClip(frames, frameAt, s, m, &ws.Dither4x4[0][0], characterCount(s));
            a.charset = packCharacters(two.characters[0], m);
            a.alternateCharset = packCharacters(two.characters[1], m);
            a.screens.resize(frames);
            a.alternateScreens.resize(frames);
            if (colours) a.colours.resize(frames);
            for (int k = 0; k < frames; ++k)
                for (int n = 0; n < 1000; ++n) {
                    a.screens[k][n] = static_cast<std::uint8_t>(two.cells[k][0][n].character);
                    a.alternateScreens[k][n] = static_cast<std::uint8_t>(two.cells[k][1][n].character);
                    if (colours) a.colours[k][n] = m.colourRam(two.cells[k][0][n].variable);
                }
            return a;
        }
        const std::vector<Character> chars = TrainC64Characters(frames, frameAt, m, characterCount(s));
        a.charset = packCharacters(chars, m);
        a.screens.resize(frames);
        if (colours) a.colours.resize(frames);
        // Each frame's match depends on that frame alone: results do not depend
        // on the threads. Frames go in runs, each run with one matcher, which
        // is faster where a frame looks like the one before it.
        constexpr int kRun = 8;
        ParallelFor(frames, kRun, TeamSize(frames, kRun), [&](int begin, int end) {
            C64CellMatcher matcher(chars, m);
            for (int k = begin; k < end; ++k) {
                const FramePair frame = frameAt(k);
                std::vector<Sample>().swap(reductions[k]);  // no longer needed
                const std::vector<CellChoice> cells = matcher.Match(frame.first, frame.second);
                for (int n = 0; n < 1000; ++n) {
                    a.screens[k][n] = static_cast<std::uint8_t>(cells[n].character);
                    if (colours) a.colours[k][n] = ColourRamOf(chars[cells[n].character], cells[n].variable, m);
                }
            }
        });
        return a;
    }
    a.screens = std::move(screens);
    if (a.greys != shown.greys && s.HiresMode == 0) {
        // The converted codebook is in other greys than the player's: the
        // codewords are reduced again in the player's.
        std::vector<Sample> reduced(shown.codebook8x8.size());
        reduceTiles(ws.codebook(BlockKind::Char8x8).data(), reduced.data(), 128, 128, 8, s, &ws.Dither4x4[0][0],
                    a.greys);
        std::vector<Character> chars(kCodewordCount);
        for (int i = 0; i < kCodewordCount; ++i) chars[i] = codewordCodes(reduced, i, m);
        a.ownCharset = true;
        a.charset = packCharacters(chars, m);
    }
    if (!colours) return a;
    const std::vector<Character> chars = codebookCharacters(shown.codebook8x8, m);
    a.colours.resize(a.screens.size());
    const int count = int(a.screens.size());
    ParallelFor(count, 1, TeamSize(count, 1), [&](int begin, int end) {
        for (int k = begin; k < end; ++k) {
            std::vector<CellChoice> cells(1000);
            for (int n = 0; n < 1000; ++n) cells[n] = {a.screens[k][n], m.options[0]};
            cells = MatchC64Cells(frameOf(ws.trainingFrame(k)), RenderC64Screen(chars, cells, m), chars, m,
                                  a.screens[k].data());
            for (int n = 0; n < 1000; ++n) a.colours[k][n] = m.colourRam(cells[n].variable);
        }
    });
    return a;
}

}  // namespace vz::look
