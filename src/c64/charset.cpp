/*
 * Packs a converted 128x128 codebook, 16 codewords to a row, into character set bytes. Each
 * sampled level becomes a two-bit code, and four codes fill a byte.
 */
#include "c64/charset.h"

namespace vz {

int MulticolourCode(int level) {
    switch (level) {
        case 149: return 0;
        case 68: return 1;
        case 108: return 2;
        case 0: return 3;
        default: return 0;  // no other level can occur after a multicolour conversion
    }
}

int MulticolourCode(int level, const std::array<int, 4>& greys) {
    // With duplicate greys the lowest code wins.
    for (int code = 0; code < 4; ++code)
        if (greys[code] == level) return code;
    return MulticolourCode(level);
}

CharsetBytes PackCharsetBytes(const Sample* c64Codebook8x8, const BitPairGreys& greys, bool hires) {
    CharsetBytes bytes{};
    if (hires) return bytes;
    for (int i = 0; i < kCodewordCount; ++i)
        for (int r = 0; r < 8; ++r) {
            int byte = 0;
            for (int p = 0; p < 4; ++p) {
                // Only the left sample of a double-width pixel is read. Codeword 17 starts at x 8,
                // y 8.
                const int x = (i % 16) * 8 + 2 * p;
                const int y = (i / 16) * 8 + r;
                // The leftmost pixel takes the top bits: codes 0, 1, 2, 3 make $1B.
                byte += MulticolourCode(c64Codebook8x8[y * 128 + x], greys) << (6 - 2 * p);
            }
            bytes[8 * i + r] = static_cast<std::uint8_t>(byte);
        }
    return bytes;
}

}  // namespace vz
