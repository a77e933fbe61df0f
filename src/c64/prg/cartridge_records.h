#pragma once
// Where a cartridge player's records lie on an EasyFlash: one after the
// other from a bank's $8000 on, through the 16 KiB window that 16K mode
// shows at $8000-$BFFF (both chips of the bank in the bank register). The
// player unpacks each straight from the window, so a record never runs on
// past the window's end: one that would starts the next bank.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "c64/export/crt_image.h"

namespace vz::c64 {

inline constexpr std::uint32_t kCartridgeWindow = 2 * kCartridgeChipSize;

// Each record's place, counted from bank 0's $8000 in windows of 16 KiB,
// from the first window of `firstBank`; nothing when they run past bank 63.
std::optional<std::vector<std::uint32_t>> PlaceCartridgeRecords(std::span<const std::vector<std::uint8_t>> records,
                                                                int firstBank);

// The banks from `firstBank` on that hold them, up to the last one used.
std::vector<CartridgeBank> CartridgeRecordBanks(std::span<const std::vector<std::uint8_t>> records,
                                                std::span<const std::uint32_t> at, int firstBank);

}  // namespace vz::c64
