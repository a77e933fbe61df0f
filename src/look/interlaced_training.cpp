#include "look/interlaced_training.h"

#include <algorithm>
#include <cmath>

#include "look/dither/light.h"
#include "look/flat_levels.h"
#include "look/interlaced_polish.h"
#include "look/look_conversion.h"
#include "training/thread_team.h"

namespace vz::look {

namespace {

constexpr int kCells = 1000;
// Turns of polishing one picture against the other's remainder.
constexpr int kAlternations = 4;
// At most this many characters of each set, and no more than a quarter of it,
// draw the flat levels of smooth areas; the rest are trained.
constexpr int kFlatBudget = 48;

// The picture that, shown in turn with `other`, makes the source's light:
// twice the source's light less the other's, within what a screen can show.
GreyFrame remainder(const GreyFrame& source, const GreyFrame& other) {
    GreyFrame out(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        const double light = std::clamp(2 * dither::LightOf(source[i]) - dither::LightOf(other[i]), 0.0, 1.0);
        out[i] = int(std::lround(dither::GreyOfLight(light)));
    }
    return out;
}

// The look's reduction of `target` with every cell in its own variable grey.
GreyFrame reduceInCellGreys(const GreyFrame& target, const Settings& s, const CharacterModel& m, const int* matrix) {
    const std::vector<Sample> samples(target.begin(), target.end());
    const BitPairGreys greys{m.fixedLevel[0], m.fixedLevel[1], m.fixedLevel[2], 0};
    std::vector<GreyFrame> byOption;
    for (int option : m.options) {
        BitPairGreys g = greys;
        g[3] = option;
        std::vector<Sample> out(kFrameSamples);
        ReducePicture(samples.data(), out.data(), kFrameWidth, kFrameHeight, s, matrix, 4, g,
                      dither::Averages::Light);
        byOption.emplace_back(out.begin(), out.end());
    }
    GreyFrame reduced(kFrameSamples);
    for (int cell = 0; cell < kCells; ++cell) {
        const auto o = std::find(m.options.begin(), m.options.end(), m.cellVariables[cell]) - m.options.begin();
        const int x0 = (cell % 40) * 8, y0 = (cell / 40) * 8;
        for (int y = y0; y < y0 + 8; ++y)
            std::copy_n(byOption[o].begin() + y * kFrameWidth + x0, 8, reduced.begin() + y * kFrameWidth + x0);
    }
    return reduced;
}

// The squared error of the greys the eye sees (3x3 blur of light) of `shown` against the source's.
double seenError(const GreyFrame& source, const GreyFrame& shown) {
    const std::vector<double> want = SeenGreys(source), got = SeenGreys(shown);
    double e = 0;
    for (std::size_t i = 0; i < want.size(); ++i) e += (got[i] - want[i]) * (got[i] - want[i]);
    return e;
}

// The model of a picture that keeps `cells`' colour RAM.
CharacterModel keepingColours(const CharacterModel& model, const std::vector<CellChoice>& cells) {
    CharacterModel shared = model;
    shared.cellVariables.resize(kCells);
    for (int cell = 0; cell < kCells; ++cell) shared.cellVariables[cell] = cells[cell].variable;
    return shared;
}

}  // namespace

GreyFrame MeanOfScreens(const GreyFrame& a, const GreyFrame& b) {
    GreyFrame out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        out[i] = int(std::lround(dither::GreyOfLight((dither::LightOf(a[i]) + dither::LightOf(b[i])) / 2)));
    return out;
}

InterlacedScreens TrainInterlacedScreens(const GreyFrame& frame, const GreyFrame& reduced, const Settings& s,
                                         const CharacterModel& model, const int* matrix, int count, int polishRounds) {
    PairPolish how;
    const FlatPlan flat = PlanFlatLevels(SeenGreys(frame), model, std::min(kFlatBudget, count / 4), how.likeness, 2);
    InterlacedScreens out;
    auto& [charsA, charsB] = out.characters;
    auto& [cellsA, cellsB] = out.cells;
    const int countA = count - int(flat.characters[0].size()), countB = count - int(flat.characters[1].size());
    charsA = TrainC64Characters({frame}, {reduced}, model, countA);
    cellsA = MatchC64Cells(frame, reduced, charsA, model);
    PolishC64Screen(frame, charsA, cellsA, model, polishRounds);

    // From here on both pictures keep the first's colour RAM.
    const CharacterModel shared = keepingColours(model, cellsA);
    GreyFrame shownA = RenderC64Screen(charsA, cellsA, model);
    {
        const GreyFrame target = remainder(frame, shownA);
        const GreyFrame start = reduceInCellGreys(target, s, shared, matrix);
        charsB = TrainC64Characters({target}, {start}, shared, countB);
        cellsB = MatchC64Cells(target, start, charsB, shared);
        PolishC64Screen(target, charsB, cellsB, shared, polishRounds);
    }
    GreyFrame shownB = RenderC64Screen(charsB, cellsB, shared);
    double best = seenError(frame, MeanOfScreens(shownA, shownB));
    InterlacedScreens kept = out;
    for (int turn = 0; turn < kAlternations; ++turn) {
        const bool first = turn % 2 == 0;
        const GreyFrame target = remainder(frame, first ? shownB : shownA);
        PolishC64Screen(target, out.characters[first ? 0 : 1], out.cells[first ? 0 : 1], shared, polishRounds);
        (first ? shownA : shownB) = RenderC64Screen(out.characters[first ? 0 : 1], out.cells[first ? 0 : 1], shared);
        const double e = seenError(frame, MeanOfScreens(shownA, shownB));
        if (e >= best) continue;
        best = e;
        kept = out;
    }
    how.flats = PlacedFlatPairs(flat, countA, countB);
    for (int k = 0; k < 2; ++k)
        kept.characters[k].insert(kept.characters[k].end(), flat.characters[k].begin(), flat.characters[k].end());
    // Smooth cells start flat all at once: one flat cell among textured
    // neighbours shows their texture at its edges, and would never be chosen.
    for (int cell = 0; cell < kCells; ++cell) {
        if (flat.cellPairs[cell] < 0) continue;
        const FlatPair& f = how.flats[FlatPhase(cell)][flat.cellPairs[cell]];
        kept.cells[0][cell] = {f.first, f.variable};
        kept.cells[1][cell] = {f.second, f.variable};
    }
    PolishInterlacedPair(frame, kept, shared, how);
    return kept;
}

InterlacedClip TrainInterlacedClip(int frameCount, const std::function<FramePair(int)>& frameAt, const Settings& s,
                                   const CharacterModel& model, const int* matrix, int count) {
    InterlacedClip out;
    out.characters[0] = TrainC64Characters(frameCount, frameAt, model, count);
    out.cells.resize(std::size_t(frameCount));
    // Each frame is matched on its own: results do not depend on the threads.
    const auto eachFrame = [frameCount](const std::function<void(int)>& body) {
        ParallelFor(frameCount, 1, TeamSize(frameCount, 1), [&](int begin, int end) {
            for (int k = begin; k < end; ++k) body(k);
        });
    };
    ParallelFor(frameCount, 1, TeamSize(frameCount, 1), [&](int begin, int end) {
        C64CellMatcher matcher(out.characters[0], model);
        for (int k = begin; k < end; ++k) {
            const FramePair frame = frameAt(k);
            out.cells[k][0] = matcher.Match(frame.first, frame.second);
        }
    });
    // Frame k's remainder and its reduction in the first's colours.
    const auto remainderAt = [&](int k) {
        const FramePair frame = frameAt(k);
        const CharacterModel shared = keepingColours(model, out.cells[k][0]);
        const GreyFrame target =
            remainder(frame.first, RenderC64Screen(out.characters[0], out.cells[k][0], model));
        return FramePair{target, reduceInCellGreys(target, s, shared, matrix)};
    };
    // The set itself is trained with every cell free in its colour (frames
    // differ in theirs); each screen then keeps its first's.
    out.characters[1] = TrainC64Characters(frameCount, remainderAt, model, count);
    eachFrame([&](int k) {
        const FramePair target = remainderAt(k);
        out.cells[k][1] = MatchC64Cells(target.first, target.second, out.characters[1],
                                        keepingColours(model, out.cells[k][0]));
    });
    return out;
}

}  // namespace vz::look
