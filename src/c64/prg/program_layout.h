#pragma once
// The parts of a program laid out in C64 memory as a ProgramLayout asks, and
// the checks that refuse what cannot work, naming the address.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "c64/prg/program_options.h"

namespace vz::c64 {

// A layout that cannot work; the message names the part and the address.
class LayoutError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct Part {
    const char* name;  // "the character set", "screen 1", ...
    std::uint16_t address;
    int size;
    int alignment;   // 1, or the VIC's 1 KB / 2 KB steps
    bool seenByVic;  // must lie in the bank, outside its character ROM image
    bool readWithRomIn = false;  // read by code that keeps BASIC's ROM in: not under it
    bool readWithCartridgeIn = false;  // read while a cartridge's 16 KiB window shows: not under it
};

// The bank's first address.
inline std::uint16_t BankBase(const ProgramLayout& l) { return static_cast<std::uint16_t>(l.vicBank * 0x4000); }
// The requested first screen and set, or the defaults at the same offsets in the bank.
std::uint16_t ScreenOf(const ProgramLayout& l, std::uint16_t defaultInBank0);
std::uint16_t CharsetOf(const ProgramLayout& l, std::uint16_t defaultInBank0);
// Where the code starts: after the BASIC line at $0801, else at the load address; throws LayoutError
// for a load address outside $0800-$CFFF.
std::uint16_t CodeStartOf(const ProgramLayout& l);
// $D018 for a screen and set in the layout's bank.
std::uint8_t D018Of(std::uint16_t screen, std::uint16_t charset);

// Throws LayoutError when a part is misaligned, out of the bank, where the
// VIC sees the character ROM, beyond what LOAD can write ($D000 up), below
// the load address, under BASIC's ROM when read with it in, over the code ($codeStart-codeEnd) or over another part.
void CheckParts(const std::vector<Part>& parts, const ProgramLayout& l, std::uint32_t codeEnd);
// Throws LayoutError when the code (its start to codeEnd) lies under a
// cartridge's 16 KiB window ($8000-$BFFF), which it runs with in place.
void CheckCodeOutOfCartridgeWindow(const ProgramLayout& l, std::uint32_t codeEnd);

// "$2000"
std::string HexAddress(std::uint32_t address);

}  // namespace vz::c64
