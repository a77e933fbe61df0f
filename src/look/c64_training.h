#pragma once
// Characters trained in C64 greys. Every character is a pattern of pixel codes
// (the C64 character itself); cells and characters are compared by what the
// eye sees: the 3x3 box sums of the screen against those of the source, each
// cell's sums taking its neighbours' pixels into account.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "look/character_model.h"
#include "workspace/workspace.h"

namespace vz::look {

struct Character {
    std::array<std::uint8_t, 64> code{};  // row-major 8x8; multicolour pixels come in equal pairs
    bool hires = false;  // a hires character among multicolour ones: codes 0 and 1 (HiresCellModel)
};

struct CellChoice {
    int character = 0;
    int variable = 0;  // grey of the variable code in this cell
};

// A 320x200 picture in greys: the source frame, or a C64 screen as it shows.
using GreyFrame = std::vector<int>;

// Trains `count` characters on the cells of `frames` (sources) whose first
// reduction to C64 greys is `reduced` (the same number of frames, every pixel a
// level of the model). Deterministic; uses at most `maxCells` cells, evenly
// spread, and `passes` rounds of matching the cells and refining the characters.
std::vector<Character> TrainC64Characters(const std::vector<GreyFrame>& frames, const std::vector<GreyFrame>& reduced,
                                          const CharacterModel& model, int count, int maxCells = 6000,
                                          int passes = 8);
// The same, with frame f (source, reduction) made when it is needed, at most
// once per frame and on several threads at a time (`frameAt` must allow that),
// so that many frames never sit in memory at once.
using FramePair = std::pair<GreyFrame, GreyFrame>;
std::vector<Character> TrainC64Characters(int frameCount, const std::function<FramePair(int)>& frameAt,
                                          const CharacterModel& model, int count, int maxCells = 6000,
                                          int passes = 8);

// The character and colour of every cell of one frame, starting from the
// reduction's neighbours and then from the chosen screen's own. With `fixed`
// (1000 codes) each cell keeps its character and only its colour is chosen.
std::vector<CellChoice> MatchC64Cells(const GreyFrame& frame, const GreyFrame& reduced,
                                      const std::vector<Character>& characters, const CharacterModel& model,
                                      const std::uint8_t* fixed = nullptr);

// MatchC64Cells for frame after frame against the same characters, with the
// same results and faster where the frames are alike: a cell whose
// neighbourhood looks as when it was last matched keeps that choice.
class C64CellMatcher {
public:
    C64CellMatcher(const std::vector<Character>& characters, const CharacterModel& model);
    ~C64CellMatcher();
    C64CellMatcher(const C64CellMatcher&) = delete;
    C64CellMatcher& operator=(const C64CellMatcher&) = delete;
    std::vector<CellChoice> Match(const GreyFrame& frame, const GreyFrame& reduced,
                                  const std::uint8_t* fixed = nullptr);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Alternates, against the screen's own neighbours, refining each character on
// the cells that use it (unused ones on the worst-served cells) and matching
// every cell again; keeps the best screen seen. Rounds stop when one gains nothing.
// The last `keptCharacters` characters stay as they are (cells may still take
// them or leave them).
void PolishC64Screen(const GreyFrame& frame, std::vector<Character>& characters, std::vector<CellChoice>& cells,
                     const CharacterModel& model, int rounds, int keptCharacters = 0);

// The 3x3 box sums of a 320x200 picture (what the eye sees of it, times 9);
// pixels outside the picture count as nothing.
std::vector<int> BoxSums(const GreyFrame& frame);

// The screen the choices show, in greys.
GreyFrame RenderC64Screen(const std::vector<Character>& characters, const std::vector<CellChoice>& cells,
                          const CharacterModel& model);

// The pixel codes of cell `cell` of a reduced frame.
Character CellCodes(const GreyFrame& reduced, int cell, const CharacterModel& model);

// The model a character's pixels are shown in: `model`, or its hires cells'.
const CharacterModel& ModelOf(const Character& ch, const CharacterModel& model, const CharacterModel& hiresModel);
// The colour-RAM value of a cell showing `ch` in `variable`.
std::uint8_t ColourRamOf(const Character& ch, int variable, const CharacterModel& model);
// The character's eight bytes as the C64 reads them (bit pairs or hires bits).
std::array<std::uint8_t, 8> CharacterBytes(const Character& ch, const CharacterModel& model);

}  // namespace vz::look
