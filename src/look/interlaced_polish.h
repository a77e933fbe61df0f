#pragma once
// The last polish of two pictures shown in turn, judged as the eye sees them:
// the grey of the 3x3 blur of their mean light at every pixel, as it is, not
// linearised per cell. Each cell in turn takes, in one picture, the character
// whose mean with the other picture's comes closest to the source; both keep
// the colour RAM they share.
#include "look/c64_training.h"
#include "look/flat_levels.h"
#include "look/interlaced_training.h"

namespace vz::look {

// The constants of the structural likeness (of 8-bit greys): of the means,
// and of the variances.
inline constexpr double kLikenessMean = 6.5025, kLikenessContrast = 58.5225;

struct PairPolish {
    int rounds = 2;
    // How much a window's structural dissimilarity counts beside its squared
    // grey error (grey^2 per pixel): dark flat areas shown black, or texture
    // where the source is smooth, cost little error but much likeness.
    // (With flat levels to choose, 1200 keeps dark, nearly even areas such as
    // a night sky a little too bright rather than dotted: +0.006 likeness
    // there for 0.2 dB; 600 before them.)
    double likeness = 1200;
    // Flat levels each cell may take in both pictures at once, per phase
    // (flat_levels.h); none: each picture's cells move on their own.
    std::array<std::vector<FlatPair>, 3> flats;
};

// What the eye sees of a picture: the grey of the 3x3 blur of its light at
// every pixel, edges repeated.
std::vector<double> SeenGreys(const GreyFrame& frame);

void PolishInterlacedPair(const GreyFrame& frame, InterlacedScreens& two, const CharacterModel& shared,
                          const PairPolish& how);

}  // namespace vz::look
