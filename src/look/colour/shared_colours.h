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

// Coordinate descent over the three registers `r`: each slot in turn takes,
// in colour order, every colour whose set `cost(t)` is below `best` (which
// follows), for at most four rounds or until a round changes nothing.
template <typename Cost>
void DescendRegisters(int (&r)[3], double& best, Cost cost) {
    for (int round = 0; round < 4; ++round) {
        bool changed = false;
        for (int slot = 0; slot < 3; ++slot)
            for (int c = 0; c < 16; ++c) {
                int t[3] = {r[0], r[1], r[2]};
                t[slot] = c;
                if (const double e = cost(t); e < best) best = e, r[slot] = c, changed = true;
            }
        if (!changed) break;
    }
}

}  // namespace vz::look::colour
