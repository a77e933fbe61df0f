/*
 * Checks all its input first, then builds the image by appending to one byte vector: header, then
 * the low and high chip of each bank in turn. The helpers only append, so the order of the calls
 * is the layout of the file.
 */
#include "c64/export/crt_image.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vz::c64 {

namespace {

constexpr std::string_view kSignature = "C64 CARTRIDGE   ";
constexpr std::uint16_t kCrtVersion = 0x0100;
constexpr std::size_t kNameSize = 32;
// Line levels at power-on: EXROM high (inactive), GAME low (active): ultimax,
// which the EasyFlash starts in so the CPU reads its reset vector from bank 0.
constexpr std::uint8_t kExromLine = 1, kGameLine = 0;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

// The fields written before the data add up to 4+4+2+2+2+2 = 16 bytes, which is
// kCrtChipHeaderSize, and the packet length counts them too: $10 + $2000 = $2010. `bytes` must not
// exceed a chip, or the unsigned subtraction that sizes the padding would wrap; EasyFlashCrt
// checks this beforehand.
void Chip(std::vector<std::uint8_t>& out, int bank, std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return;
    out.insert(out.end(), {'C', 'H', 'I', 'P'});
    Put32(out, kCrtChipHeaderSize + kCartridgeChipSize);
    Put16(out, kCrtChipFlash);
    Put16(out, static_cast<std::uint32_t>(bank));
    Put16(out, address);
    Put16(out, kCartridgeChipSize);
    out.insert(out.end(), bytes.begin(), bytes.end());
    out.insert(out.end(), kCartridgeChipSize - bytes.size(), kErasedFlash);
}

}  // namespace

std::vector<std::uint8_t> EasyFlashCrt(std::string_view name, std::span<const CartridgeBank> banks) {
    if (banks.size() > kEasyFlashBanks)
        throw std::invalid_argument("an EasyFlash holds " + std::to_string(kEasyFlashBanks) + " banks, not " +
                                    std::to_string(banks.size()));
    for (std::size_t b = 0; b < banks.size(); ++b)
        if (banks[b].low.size() > kCartridgeChipSize || banks[b].high.size() > kCartridgeChipSize)
            throw std::invalid_argument("cartridge bank " + std::to_string(b) + " holds more than 8 KiB in a chip");
    // Bytes from $80 up fail whether char is signed (negative) or unsigned (above $7E).
    if (name.size() > kNameSize || !std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        throw std::invalid_argument("a cartridge name is up to 32 printable ASCII characters");
    std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
    Put32(out, kCrtHeaderSize);
    Put16(out, kCrtVersion);
    Put16(out, kEasyFlashHardwareType);
    out.push_back(kExromLine);
    out.push_back(kGameLine);
    // 26 bytes are written so far, so this adds six and puts the name at offset $20.
    out.resize(0x20, 0);  // hardware revision and reserved bytes
    out.insert(out.end(), name.begin(), name.end());
    // A name of 32 characters fills its field to the end, with no terminating zero.
    out.resize(kCrtHeaderSize, 0);
    for (std::size_t b = 0; b < banks.size(); ++b) {
        Chip(out, static_cast<int>(b), kCartridgeLowAddress, banks[b].low);
        Chip(out, static_cast<int>(b), kCartridgeHighAddress, banks[b].high);
    }
    return out;
}

}  // namespace vz::c64
