/*
 * Turns a requested layout into addresses and refuses one that cannot work. ScreenOf, CharsetOf
 * and CodeStartOf pick the places, and CheckParts tests a list of parts against the VIC bank, the
 * ROMs, the code and each other. Both checks take the end of the code as an argument, so the code
 * has to be assembled before they can run. A refusal is a LayoutError whose text is shaped by
 * HexAddress and rangeOf.
 */
#include "c64/prg/program_layout.h"

#include <cstdio>

#include "c64/prg/memory_map.h"
#include "c64/prg/prg_image.h"

namespace vz::c64 {

namespace {

constexpr std::uint32_t kLoadableEnd = 0xD000;  // LOAD writes $D000-$DFFF into the I/O chips
constexpr std::uint16_t kLowestLoadAddress = 0x0800;
constexpr std::uint16_t kCharacterRomImage = 0x1000;  // in banks 0 and 2, $1000-$1FFF of the bank
constexpr std::uint32_t kCartridgeWindowStart = 0x8000, kCartridgeWindowEnd = 0xC000;
const std::string kCartridgeWindowReason = "the program runs it with the cartridge's ROM at $8000-$BFFF in place";

// `end` is exclusive here but inclusive in the text: $0800 and $D000 give "$0800-$CFFF".
std::string rangeOf(std::uint32_t from, std::uint32_t end) { return HexAddress(from) + "-" + HexAddress(end - 1); }

}  // namespace

std::string HexAddress(std::uint32_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", static_cast<unsigned>(address));
    return text;
}

std::uint16_t ScreenOf(const ProgramLayout& l, std::uint16_t defaultInBank0) {
    // A requested address is absolute and taken as it stands; only the default moves with the
    // bank, so $2800 becomes $6800 in bank 1.
    return l.screen.value_or(static_cast<std::uint16_t>(BankBase(l) + defaultInBank0));
}

std::uint16_t CharsetOf(const ProgramLayout& l, std::uint16_t defaultInBank0) {
    return l.charset.value_or(static_cast<std::uint16_t>(BankBase(l) + defaultInBank0));
}

std::uint16_t CodeStartOf(const ProgramLayout& l) {
    // Below $0800 LOAD would overwrite the zero page, the stack, the system's vectors or the text screen the
    // exit clears; from $D000 up it cannot write RAM (and the code would wrap past $FFFF).
    if (l.loadAddress < kLowestLoadAddress || l.loadAddress >= kLoadableEnd)
        throw LayoutError("The C64 program cannot load at " + HexAddress(l.loadAddress) + ": it must load at " +
                          rangeOf(kLowestLoadAddress, kLoadableEnd) + ".");
    return l.loadAddress == kBasicStart ? CodeStartAddress() : l.loadAddress;
}

std::uint8_t D018Of(std::uint16_t screen, std::uint16_t charset) {
    // The VIC counts from the start of its bank, so the bank bits are masked off: $6800 becomes
    // $2800.
    return d018For(static_cast<std::uint16_t>(screen & 0x3FFF), static_cast<std::uint16_t>(charset & 0x3FFF));
}

void CheckParts(const std::vector<Part>& parts, const ProgramLayout& l, std::uint32_t codeEnd) {
    // Tested first, because the base and the ranges in the messages below are worked out from the
    // bank number.
    if (l.vicBank < 0 || l.vicBank > 3) throw LayoutError("The VIC bank must be 0 to 3, not " + std::to_string(l.vicBank) + ".");
    const std::uint32_t base = BankBase(l), code = CodeStartOf(l);
    const auto refuse = [](const Part& p, const std::string& why) {
        throw LayoutError(std::string("The C64 program cannot put ") + p.name + " at " + HexAddress(p.address) + ": " +
                          why + ".");
    };
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        // Exclusive and 32 bits wide, so a part whose last byte is $FFFF ends at $10000 instead of
        // wrapping to 0.
        const std::uint32_t end = std::uint32_t{p.address} + static_cast<std::uint32_t>(p.size);
        if (p.address % p.alignment != 0)
            refuse(p, "the VIC finds it only on a " + std::to_string(p.alignment / 1024) + " KB boundary");
        if (p.seenByVic && (p.address < base || end > base + 0x4000))
            refuse(p, "it lies outside VIC bank " + std::to_string(l.vicBank) + " (" + rangeOf(base, base + 0x4000) +
                          ")");
        // In bank 2 this window is $9000-$9FFF. A part that ends at $8FFF or starts at $A000 only
        // touches it and passes.
        if (p.seenByVic && l.vicBank % 2 == 0 && p.address < base + 2 * kCharacterRomImage &&
            end > base + kCharacterRomImage)
            refuse(p, "in VIC bank " + std::to_string(l.vicBank) + " the VIC sees the character ROM at " +
                          rangeOf(base + kCharacterRomImage, base + 2 * kCharacterRomImage) + ", not RAM");
        if (end > kLoadableEnd) refuse(p, "loading cannot reach $D000 and up (the I/O area)");
        if (p.readWithRomIn && p.address < 0xC000 && end > 0xA000)
            refuse(p, "the program reads it with BASIC's ROM at $A000-$BFFF in place");
        if (p.readWithCartridgeIn && p.address < kCartridgeWindowEnd && end > kCartridgeWindowStart)
            refuse(p, kCartridgeWindowReason);
        if (p.address < code) refuse(p, "it lies below the program's start " + HexAddress(code));
        // The part is known by now to start at or after the code's start, so comparing with the
        // code's end is enough to find an overlap.
        if (p.address < codeEnd) refuse(p, "the program's code lies at " + rangeOf(code, codeEnd));
        // Each pair is tested once, against the parts earlier in the list, so the later part is
        // the one refused.
        for (std::size_t j = 0; j < i; ++j) {
            const Part& q = parts[j];
            if (p.address < q.address + q.size && q.address < end)
                refuse(p, std::string("it overlaps ") + q.name + " at " + rangeOf(q.address, q.address + q.size));
        }
    }
}

void CheckCodeOutOfCartridgeWindow(const ProgramLayout& l, std::uint32_t codeEnd) {
    const std::uint32_t code = CodeStartOf(l);
    // codeEnd is exclusive: code whose last byte is $7FFF passes, one byte more is refused.
    if (code < kCartridgeWindowEnd && codeEnd > kCartridgeWindowStart)
        throw LayoutError("The C64 program cannot put its code at " + rangeOf(code, codeEnd) + ": " +
                          kCartridgeWindowReason + ".");
}

}  // namespace vz::c64
