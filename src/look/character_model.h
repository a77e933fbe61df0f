#pragma once
// What a C64 character cell can show in the current mode: the grey of each
// pixel code, and the one code whose grey each cell chooses in colour RAM.
#include <array>
#include <cstdint>
#include <vector>

#include "workspace/workspace.h"

namespace vz::look {

// A cell shows white (colour RAM) only where its blurred source reaches this
// grey somewhere: light grey 149 serves all below, and a few white pixels
// among dark ones stand out as specks.
inline constexpr int kLeastGreyForWhite = 160;

// How the eye's error is judged: the 3x3 blur of light (as the eye and a CRT
// average), or of grey values (the older measure).
enum class EyeBlur { Light, GreyValues };

struct CharacterModel {
    int unitWidth = 2;                       // screen pixels per character pixel: 2 multicolour, 1 hires
    int codeCount = 4;                       // 4 (bit pairs) or 2 (hires bits)
    std::array<int, 4> fixedLevel{};         // grey of each code; 0 for the variable code
    int variableCode = -1;                   // the code colour RAM decides, or -1
    std::vector<int> options;                // greys the variable code may take; options[0] is today's
    bool multicolour = true;
    EyeBlur eye = EyeBlur::Light;
    // Per cell, the one variable grey it takes (a picture that shares another's
    // colour RAM); empty: each cell chooses among `options`.
    std::vector<int> cellVariables;
    // Multicolour cells may show a hires character instead (colour RAM bit 3
    // clear): pixels of $D021's grey and the cell's black or white, one screen
    // pixel wide, which the eye's blur all but flattens.
    bool hiresCells = false;
    // How much structural likeness (SSIM's terms) adds to the light error; 0: none.
    double likeness = 0;

    int level(int code, int variable) const { return code == variableCode ? variable : fixedLevel[code]; }
    int codeOfLevel(int level) const;        // for a level of the palette with options[0]
    // The $D800 value that shows `variable` (in a hires cell among multicolour ones).
    std::uint8_t colourRam(int variable, bool hiresCell = false) const;
    bool choosesColours() const { return options.size() > 1; }
};

// The model of the settings: multicolour (fourth colour black, or black or
// white per cell), hires two-colour (foreground white, or any grey per cell),
// or hires four levels (no C64 character mode: nothing to choose; colour RAM
// white).
CharacterModel ModelFor(const Settings& s);
// The same with the multicolour greys of bit pairs 00, 01, 10 and 11 (the
// last only where cells do not choose it).
CharacterModel ModelFor(const Settings& s, const std::array<int, 4>& greys);
// What a hires cell among the multicolour ones of `m` shows: bit 0 the grey
// of bit pair 00 ($D021), bit 1 the cell's variable grey.
CharacterModel HiresCellModel(const CharacterModel& m);

}  // namespace vz::look
