#pragma once
// EasyFlash cartridge images (.crt), laid out as the CRT description has them
// (CRT.TXT, "CRT - CaRTridge Images", document revision 1.15, as kept at
// https://codebase64.org/doku.php?id=base:crt_file_format): a 64-byte header
// ("C64 CARTRIDGE   ", header length, version 1.0, hardware type 32 =
// EasyFlash, the EXROM and GAME line levels, the name), then one CHIP packet
// per 8 KiB chip: type 2 (flash), bank, load address ($8000 for the low chip,
// $A000 for the high one, which ultimax mode shows at $E000) and size. All
// numbers big-endian. An EasyFlash holds 64 banks of two chips: 1 MiB.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vz::c64 {

inline constexpr int kEasyFlashBanks = 64;
inline constexpr std::size_t kCartridgeChipSize = 0x2000;
inline constexpr std::uint16_t kEasyFlashHardwareType = 32;
inline constexpr std::size_t kCrtHeaderSize = 0x40;
inline constexpr std::size_t kCrtChipHeaderSize = 0x10;
inline constexpr std::uint16_t kCrtChipFlash = 2;
inline constexpr std::uint16_t kCartridgeLowAddress = 0x8000;
inline constexpr std::uint16_t kCartridgeHighAddress = 0xA000;
inline constexpr std::uint8_t kErasedFlash = 0xFF;

// One bank's two chips. An empty chip gets no packet; a shorter one is filled
// up with erased flash ($FF).
struct CartridgeBank {
    std::vector<std::uint8_t> low;   // $8000-$9FFF
    std::vector<std::uint8_t> high;  // $A000-$BFFF, or $E000-$FFFF in ultimax mode
};

// Throws std::invalid_argument for more than 64 banks, a chip over 8 KiB, or
// a name longer than 32 characters or not printable ASCII.
std::vector<std::uint8_t> EasyFlashCrt(std::string_view name, std::span<const CartridgeBank> banks);

}  // namespace vz::c64
