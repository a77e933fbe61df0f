#pragma once
// The shared multicolour registers judged by the mixes they allow: seen from
// a few metres, a dither of two colours shows any light between them, so a
// block of a cell costs its distance to the nearest such mix of the colours
// the cell can show ($D021-$D023 and its own colour RAM colour).
#include <array>
#include <cstdint>
#include <vector>

#include "look/colour/colour_space.h"

namespace vz::look::colour {

struct Registers;

// `frames`: 320x200 RGB; `palette`: the sixteen colours' linear light.
// Coordinate descent from `start`, which is kept unless another set comes nearer.
Registers RegistersByMixes(const std::vector<const std::uint8_t*>& frames, const std::array<Vec3, 16>& palette,
                           const Registers& start);

// The same judged by what the cells make of them: each sampled cell error-
// diffused among the colours it can show, its blurred error in its error map.
Registers RegistersByCells(const std::vector<const std::uint8_t*>& frames, const std::array<Vec3, 16>& palette,
                           const Registers& start);

}  // namespace vz::look::colour
