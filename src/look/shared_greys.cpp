#include "look/shared_greys.h"

#include <algorithm>
#include <cmath>

#include "look/look_conversion.h"
#include "look/c64_training.h"

namespace vz::look {

namespace {

constexpr int W = kFrameWidth, H = kFrameHeight;

constexpr int kWhite = 510;

}  // namespace

// Light in whole units (white 510, each of the few levels a dither writes held
// exactly) so that a table gives the grey of a sum.
std::vector<double> SeenGreys(const Sample* f) {
    static const std::vector<double> greyOfSum = [] {
        std::vector<double> t(9 * kWhite + 1);
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = dither::GreyOfLight(double(i) / (9 * kWhite));
        return t;
    }();
    static const std::array<int, 256> units = [] {
        std::array<int, 256> t{};
        for (int g = 0; g < 256; ++g) t[g] = int(std::lround(kWhite * dither::LightOf(g)));
        return t;
    }();
    GreyFrame light(kFrameSamples);
    for (int i = 0; i < kFrameSamples; ++i) light[i] = units[f[i]];
    const std::vector<int> sums = BoxSums(light);
    std::vector<double> out(kFrameSamples);
    for (int i = 0; i < kFrameSamples; ++i) out[i] = greyOfSum[std::clamp(sums[i], 0, 9 * kWhite)];
    return out;
}

namespace {
}  // namespace

const std::array<BitPairGreys, 5>& GreyChoices() {
    static const std::array<BitPairGreys, 5> choices = [] {
        std::array<BitPairGreys, 5> c{kClassicGreys, kClassicGreys, kClassicGreys, kClassicGreys, kClassicGreys};
        c[1][3] = 255;  // no black: colour RAM white
        c[2][1] = 255;  // no dark grey: $D022 white
        c[3][2] = 255;  // no grey: $D023 white
        c[4][0] = 255;  // no light grey: $D021 white
        return c;
    }();
    return choices;
}

bool ChoosesGreys(const Settings& s) {
    return s.look.greys == SharedGreys::PerPicture && s.HiresMode == 0 && s.look.cellColours == CellColours::Black &&
           s.look.dither != DitherKind::Classic;
}

BitPairGreys ChooseGreys(const std::vector<const Sample*>& frames, const Settings& s) {
    if (s.look.dither == DitherKind::Classic) return kClassicGreys;  // the classic dither has only the four
    // Each choice is judged by the dither the screen will show; characters
    // trained in C64 greys come closest, after the blur, to error diffusion
    // (measured on photos: it picks the better choice more often than the
    // look's own ordered dither does).
    // Such characters are trained in light: the error diffusion spreads light too.
    Settings judged = s;
    dither::Averages averages = dither::Averages::GreyValues;
    if (s.look.trainIn == TrainIn::C64) {
        judged.look.dither = DitherKind::FloydSteinberg;
        averages = dither::Averages::Light;
    }
    std::vector<Sample> shown(kFrameSamples);
    std::vector<double> error(GreyChoices().size(), 0);
    for (const Sample* frame : frames) {
        const std::vector<double> want = SeenGreys(frame);
        for (std::size_t c = 0; c < GreyChoices().size(); ++c) {
            ReducePicture(frame, shown.data(), W, H, judged, nullptr, 0, GreyChoices()[c], averages);
            const std::vector<double> got = SeenGreys(shown.data());
            for (int i = 0; i < kFrameSamples; ++i) error[c] += (got[i] - want[i]) * (got[i] - want[i]);
        }
    }
    return GreyChoices()[std::min_element(error.begin(), error.end()) - error.begin()];
}

dither::GreyPalette PaletteOf(const BitPairGreys& greys) {
    dither::GreyPalette p;
    std::copy(greys.begin(), greys.end(), p.levels.begin());
    std::sort(p.levels.begin(), p.levels.begin() + 4);
    p.count = 4;
    return p;
}

std::string RegistersText(const BitPairGreys& greys) {
    const auto named = [](int grey) {
        switch (grey) {
            case 255: return "white";
            case 68: return "dark grey";
            case 108: return "grey";
            case 149: return "light grey";
            default: return "black";
        }
    };
    std::string text;
    const char* registers[4] = {"$D021", "$D022", "$D023", "colour RAM"};
    for (int code = 0; code < 4; ++code) {
        const int value = ColourOfGrey(greys[code]) + (code == 3 ? 8 : 0);
        if (code > 0) text += ", ";
        text += std::string(registers[code]) + " = " + std::to_string(value) + " (" + named(greys[code]) + ")";
    }
    return text;
}

int ColourOfGrey(int grey) {
    switch (grey) {
        case 255: return 1;
        case 68: return 11;
        case 108: return 12;
        case 149: return 15;
        default: return 0;
    }
}

}  // namespace vz::look
