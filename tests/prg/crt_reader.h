/*
 * Parses a cartridge image in two passes: the first walks the chip packets and copies them in file
 * order, the second sorts them into the EasyFlash bank table. The first failed check ends the
 * read, so a result with a fault still carries whatever was filled in before it. Version, hardware
 * type and the two line bytes are stored unjudged, for the caller to compare.
 */
#pragma once
// A reader of cartridge images written apart from the tool's writer, after
// the CRT description (CRT.TXT revision 1.15): checks every field it meets and
// says what is wrong in `fault`.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vz::prgtest {

struct CrtChipRead {
    int type = 0, bank = 0, address = 0;
    std::vector<std::uint8_t> bytes;
};

struct CrtRead {
    std::string fault;  // empty when the image reads cleanly
    int headerLength = 0, version = 0, hardware = 0, exrom = -1, game = -1;
    std::string name;
    std::vector<CrtChipRead> chips;
    // EasyFlash banks as the cartridge sees them: [bank][0 = $8000, 1 = $A000/$E000], 8 KiB each, $FF unwritten.
    std::vector<std::array<std::vector<std::uint8_t>, 2>> banks;
};

inline CrtRead ReadCrt(const std::vector<std::uint8_t>& f) {
    CrtRead r;
    auto be16 = [&](std::size_t at) { return (f[at] << 8) | f[at + 1]; };
    auto be32 = [&](std::size_t at) { return (be16(at) << 16) | be16(at + 2); };
    if (f.size() < 0x40) return r.fault = "shorter than a header", r;
    if (std::string(f.begin(), f.begin() + 16) != "C64 CARTRIDGE   ") return r.fault = "signature", r;
    r.headerLength = be32(0x10);
    r.version = be16(0x14);
    r.hardware = be16(0x16);
    r.exrom = f[0x18];
    r.game = f[0x19];
    for (std::size_t n = 0x1A; n < 0x20; ++n)
        if (f[n] != 0) return r.fault = "revision or reserved byte set", r;
    for (std::size_t n = 0x20; n < 0x40 && f[n] != 0; ++n) r.name.push_back(static_cast<char>(f[n]));
    // The name stops at the first zero byte or fills all 32 places; after a stop, a later nonzero
    // byte is stray data.
    for (std::size_t n = 0x20 + r.name.size(); n < 0x40; ++n)
        if (f[n] != 0) return r.fault = "name not padded with zero bytes", r;
    if (r.headerLength != 0x40) return r.fault = "header length", r;
    std::size_t at = 0x40;
    while (at < f.size()) {
        if (f.size() - at < 16) return r.fault = "chip header cut off", r;
        if (std::string(f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at) + 4) != "CHIP")
            return r.fault = "chip signature", r;
        const std::size_t length = static_cast<std::size_t>(be32(at + 4));
        CrtChipRead c{be16(at + 8), be16(at + 10), be16(at + 12), {}};
        const std::size_t size = static_cast<std::size_t>(be16(at + 14));
        // The packet length counts its own 16-byte header: $2010 for an image of $2000. The
        // equality also keeps the length at 16 or more, without which `at` might not advance.
        if (length != size + 16) return r.fault = "packet length against image size", r;
        if (f.size() - at < length) return r.fault = "chip data cut off", r;
        c.bytes.assign(f.begin() + static_cast<long>(at) + 16, f.begin() + static_cast<long>(at + length));
        r.chips.push_back(c);
        at += length;
    }
    for (const CrtChipRead& c : r.chips) {
        if (c.bytes.size() != 0x2000) return r.fault = "chip not 8 KiB", r;
        if (c.bank > 63) return r.fault = "bank beyond 63", r;
        // $A000 and $E000 both name the upper chip, so a bank with a packet for each ends as a
        // chip given twice.
        const int slot = c.address == 0x8000 ? 0 : (c.address == 0xA000 || c.address == 0xE000) ? 1 : -1;
        if (slot < 0) return r.fault = "load address", r;
        if (static_cast<int>(r.banks.size()) <= c.bank) r.banks.resize(static_cast<std::size_t>(c.bank) + 1);
        auto& chip = r.banks[static_cast<std::size_t>(c.bank)][static_cast<std::size_t>(slot)];
        if (!chip.empty()) return r.fault = "chip given twice", r;
        chip = c.bytes;
    }
    // An empty slot means untaken in the loop above, so the $FF fill has to wait for the last
    // packet. A lone chip in bank 5 yields six banks.
    for (auto& bank : r.banks)
        for (auto& chip : bank)
            if (chip.empty()) chip.assign(0x2000, 0xFF);
    return r;
}

}  // namespace vz::prgtest
