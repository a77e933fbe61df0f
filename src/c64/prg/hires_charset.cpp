/*
 * Thresholds codebook samples into character rows of one byte each.
 */
#include "c64/prg/hires_charset.h"

namespace vz::c64 {

std::array<std::uint8_t, 2048> PackHiresCharset(const Sample* c64Codebook8x8) {
    std::array<std::uint8_t, 2048> bytes{};
    for (int i = 0; i < kCodewordCount; ++i)
        for (int r = 0; r < 8; ++r) {
            const Sample* row = c64Codebook8x8 + kGeometry8x8.codewordBase(i) + r * 128;
            int byte = 0;
            // The leftmost pixel takes the top bit: a row white only at x = 0 and x = 7 gives $80
            // | $01 = $81.
            for (int x = 0; x < 8; ++x)
                if (row[x] >= 128) byte |= 0x80 >> x;
            bytes[8 * i + r] = static_cast<std::uint8_t>(byte);
        }
    return bytes;
}

}  // namespace vz::c64
