/*
 * Turns the converted 8x8 codebook into C64 character data, eight bytes per codeword and four
 * two-bit codes per byte. The codebook must be converted first, since both its samples and the
 * greys of the bit pairs are read here.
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
    // If two bit pairs share a grey, the lower code wins.
    for (int code = 0; code < 4; ++code)
        if (greys[code] == level) return code;
    return MulticolourCode(level);
}

void PackCharset(Workspace& ws) {
    ws.CharsetBytes.fill(0);
    if (ws.settings.HiresMode == 1) return;
    for (int i = 0; i < kCodewordCount; ++i)
        for (int r = 0; r < 8; ++r) {
            int byte = 0;
            for (int p = 0; p < 4; ++p) {
                // Only the left pixel of each pair is read. Codeword 17, row 3, pair 1 is at x = 8
                // + 2 = 10, y = 8 + 3 = 11.
                const int x = (i % 16) * 8 + 2 * p;
                const int y = (i / 16) * 8 + r;
                // The leftmost pair takes the top bits: codes 1, 0, 3, 2 give 64 + 0 + 12 + 2 =
                // 78.
                byte += MulticolourCode(ws.C64Codebook8x8[y * 128 + x], ws.MulticolourGreys) << (6 - 2 * p);
            }
            ws.CharsetBytes[8 * i + r] = static_cast<std::uint8_t>(byte);
        }
}

}  // namespace vz
