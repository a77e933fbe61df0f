// Writes MakeBlueNoiseMask(64)'s ranks to the file named by its argument, as
// the body of an initialiser list.
#include <cstdio>

#include "look/dither/threshold_masks.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    const vz::dither::ThresholdMask mask = vz::dither::MakeBlueNoiseMask(64);
    for (std::size_t i = 0; i < mask.rank.size(); ++i)
        std::fprintf(out, "%d,%s", mask.rank[i], i % 16 == 15 ? "\n" : "");
    return std::fclose(out) == 0 ? 0 : 1;
}
