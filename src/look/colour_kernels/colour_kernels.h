#pragma once
// The search for a cell's character and colour RAM in the colour looks, one
// kernel per instruction set. Every kernel returns exactly what the plain one
// (colour_search_generic.cpp) does: each character's error is summed in the
// same order, one character per lane. Which one runs is decided in one place
// (ActiveColourKernels, colour_dispatch.cpp).
#include <cstdint>

namespace vz::simd {

inline constexpr int kColourLanes = 16;  // characters a table row holds: the widest kernel's lanes
inline constexpr int kColourPairs = 32;  // pixel pairs of a character
inline constexpr int kColourStats = 19;  // per edge class: hires n0, n1, n3, then multicolour n[16]
inline constexpr int kColourEdgeClasses = 9;

// The characters, a lane each. `stride`: `count` rounded up to kColourLanes;
// the lanes past `count` are never chosen.
struct ColourCharacters {
    int count = 0, stride = 0;
    const std::int32_t* codes = nullptr;  // [pair][stride]: the character's bit pair at each pixel pair
    // [class][stat][stride]: how much each pair of codes overlaps in the
    // character's blurred window, for the cells of each edge class.
    const float* stats = nullptr;
};

// What one cell's character has to make: xyz triples, mapped by the cell's error map.
struct ColourCell {
    const float* pair = nullptr;  // [32][3]: the target summed over each pixel pair's reach
    const float* left = nullptr;  // [32][3]: the same for the pair's left pixel
    const float* total = nullptr; // [3]
    int edgeClass = 4;
    const float* palette = nullptr;  // [16][3]: the colours' light, mapped
    const float* gram = nullptr;     // [16 * 16]: palette[i] . palette[j]
};

// The shared colours and which cells the mode allows.
struct ColourMode {
    int d021 = 0, d022 = 0, d023 = 0;
    int hiresColours = 8;  // hires cells take colour RAM 0 .. hiresColours - 1
    bool multicolour = true;  // multicolour cells take colour RAM 8 .. 15
};

// The least error (less the target's own) and the first character and colour
// RAM, in the characters' order, that reach it: hires values before multicolour.
struct ColourChoice {
    int character = 0;
    int ram = 0;
    float error = 3.40282347e38f;
};

// Cells side by side, a lane each: row r of the block holds value r of
// kColourLanes cells, [r * kColourLanes + lane]. The rows: each pair's and
// each left pixel's target (xyz, pair by pair), the total, the palette mapped
// (xyz, colour by colour), then palette[i] . palette[j].
inline constexpr int kCellPairRow = 0, kCellLeftRow = 3 * kColourPairs, kCellTotalRow = 6 * kColourPairs,
                     kCellPaletteRow = kCellTotalRow + 3, kCellGramRow = kCellPaletteRow + 48,
                     kCellRows = kCellGramRow + 256;
struct ColourCellBlock {
    const float* rows = nullptr;          // [kCellRows][kColourLanes]
    const std::int32_t* edgeClass = nullptr;  // [kColourLanes]
};

// One character: its bit pair at each pixel pair, and its overlaps per edge class.
struct ColourCharacter {
    const std::int32_t* codes = nullptr;  // [32]
    const float* stats = nullptr;         // [stat][16]: classes 0..8, the rest unused
};

// Sampled cells side by side, a lane each, [row * kColourLanes + lane]: the
// 64 pixels' light (xyz, pixel by pixel), then the palette, both mapped by the
// cell's error map.
inline constexpr int kSampledPixelRow = 0, kSampledPaletteRow = 3 * 64, kSampledRows = kSampledPaletteRow + 48;

struct ColourKernels {
    const char* name;
    ColourChoice (*bestChoice)(const ColourCharacters& characters, const ColourCell& cell, const ColourMode& mode);
    // Each cell's least error with this one character: errors[lane] is
    // bestChoice's error over a table of that character alone.
    void (*characterErrors)(const ColourCharacter& character, const ColourCellBlock& cells, const ColourMode& mode,
                            float* errors);
    // Each sampled cell's blurred error when error diffusion draws it among
    // `colours` (the first of equally near ones taken) in units `unit` (1 or 2)
    // pixels wide: rows as kSampled*Row.
    void (*ditheredErrors)(const float* rows, const int* colours, int count, int unit, float* errors);
};

const ColourKernels& GenericColourKernels();
// nullptr when this build or this processor has no AVX2.
const ColourKernels* Avx2ColourKernels();
// nullptr when this build or this processor has no AVX-512 F.
const ColourKernels* Avx512ColourKernels();
// The kernel the colour looks use: the widest this processor runs.
const ColourKernels& ActiveColourKernels();

}  // namespace vz::simd
