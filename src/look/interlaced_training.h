#pragma once
// Two pictures shown on alternate frames, seen as the mean of their light.
// The first is trained as a single picture would be; the second against what
// the first leaves over (twice the source's light less the first's), and then
// each is polished in turn against the other's remainder, and last both as
// the eye sees their mean (interlaced_polish.h), where smooth cells may take
// flat levels in both at once (flat_levels.h). The second shares the
// first's colour RAM: every cell shows the same variable grey in both.
#include <array>
#include <functional>
#include <vector>

#include "look/c64_training.h"
#include "workspace/workspace.h"

namespace vz::look {

struct InterlacedScreens {
    std::array<std::vector<Character>, 2> characters;
    std::array<std::vector<CellChoice>, 2> cells;  // the same variable grey in both, cell by cell
};

// `reduced` is the first reduction of `frame` (ReduceForTraining); `matrix`
// (4 rows) serves the classic dither of the second's reduction.
InterlacedScreens TrainInterlacedScreens(const GreyFrame& frame, const GreyFrame& reduced, const Settings& s,
                                         const CharacterModel& model, const int* matrix, int count, int polishRounds);

// The same for a clip (frame k made by `frameAt` when needed): one first set
// trained over all frames as a single set would be, each frame's first
// screen matched against it, then one second set over every frame's
// remainder, and each frame's second screen matched in its first's colours.
struct InterlacedClip {
    std::array<std::vector<Character>, 2> characters;
    std::vector<std::array<std::vector<CellChoice>, 2>> cells;  // per frame: first, second
};
InterlacedClip TrainInterlacedClip(int frameCount, const std::function<FramePair(int)>& frameAt, const Settings& s,
                                   const CharacterModel& model, const int* matrix, int count);

// What the eye sees of two screens shown in turn: each pixel the grey of their mean light.
GreyFrame MeanOfScreens(const GreyFrame& a, const GreyFrame& b);

}  // namespace vz::look
