#pragma once
// Where a cartridge player's records lie on an EasyFlash: one after the
// other from a bank's $8000 on, through the 16 KiB window that 16K mode
// shows at $8000-$BFFF (both chips of the bank in the bank register). Each
// starts on a 32-byte boundary, so that the player's 32-byte copies never
// cross the window's end; a record may run on into the next bank.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "c64/export/crt_image.h"

namespace vz::c64 {

inline constexpr int kCartridgeChunk = 32;
inline constexpr std::uint32_t kCartridgeWindow = 2 * kCartridgeChipSize;
// The longest record (a whole screen of literals and its run headers),
// in whole chunks: what the player's buffers hold.
inline constexpr std::size_t kCartridgeBufferSize = 34 * kCartridgeChunk;

// Chunks the player copies for a record of `size` bytes.
inline int CartridgeChunks(std::size_t size) {
    return static_cast<int>((size + kCartridgeChunk - 1) / kCartridgeChunk);
}

// Each record's place, counted from bank 0's $8000 in windows of 16 KiB,
// from the first window of `firstBank`; nothing when they run past bank 63.
std::optional<std::vector<std::uint32_t>> PlaceCartridgeRecords(std::span<const std::vector<std::uint8_t>> records,
                                                                int firstBank);

// The banks from `firstBank` on that hold them, up to the last one used.
std::vector<CartridgeBank> CartridgeRecordBanks(std::span<const std::vector<std::uint8_t>> records,
                                                std::span<const std::uint32_t> at, int firstBank);

}  // namespace vz::c64
