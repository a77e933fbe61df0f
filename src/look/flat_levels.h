#pragma once
// Smooth areas (fog, sky, still water) in one screen or in two pictures
// shown in turn. A dither of the few greys a cell has leaves a texture that
// the 3x3 blur cannot hide; but rows whose pattern repeats every three rows
// of the whole picture, each row one grey across, blur to exactly one grey:
// each 3x3 window holds one of every row. The mean of the three rows' light
// (and of the two pictures', where they alternate) makes a ladder of such
// flat greys: about twenty per cell colour on one screen, far more with two.
// The plan picks the levels the source's smooth cells want and the
// characters that draw them, within a budget.
#include <array>
#include <vector>

#include "look/c64_training.h"

namespace vz::look {

// One flat level in one phase of the three-row repeat: the characters (of
// the first and the second set; -1 for the second of one picture) and the
// cell's variable grey that draw it.
struct FlatPair {
    int first = 0, second = 0;
    int variable = 0;
};

struct FlatPlan {
    std::array<std::vector<Character>, 2> characters;  // to add to each set, in order (one picture: the first)
    // Per phase (a cell row's first picture row modulo 3): the pairs, as
    // indices into the characters above.
    std::array<std::vector<FlatPair>, 3> pairs;
    // Per cell: its pair among its phase's, or -1 where it keeps its characters.
    std::vector<int> cellPairs;
};

// The phase of a cell: which row of the repeat its top row shows.
int FlatPhase(int cell);

// The flat levels the smooth cells of `frame` want, drawn in `pictures` (1:
// one screen, 2: two shown in turn) with at most `budget` characters for each
// set. `seen` is what the eye sees of the frame (SeenGreys); `likeness` weighs
// the unlikeness of a level's grey to the source's beside its squared error
// (PairPolish::likeness).
// With `dotted` (one picture only) a level's rows may also be two codes in
// alternate pixel pairs: nearly flat levels between the flat ones.
FlatPlan PlanFlatLevels(const std::vector<double>& seen, const CharacterModel& model, int budget, double likeness,
                        int pictures, bool dotted = false);

// The plan's pairs with the characters placed after `firstOffset` and
// `secondOffset` characters of each set.
std::array<std::vector<FlatPair>, 3> PlacedFlatPairs(const FlatPlan& plan, int firstOffset, int secondOffset);

}  // namespace vz::look
