/*
 * Builds the bytes of a .prg file: a BASIC start line, and a 64 KB image that parts are placed
 * into. place() marks each address it fills and moves the end up; fileBytes() then cuts out the
 * stretch from the start address to that end. Parts placed after fileBytes() has run are not in
 * the bytes it returned.
 */
#include "c64/prg/prg_image.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "c64/prg/memory_map.h"

namespace vz::c64 {

namespace {

constexpr std::uint8_t kSysToken = 0x9E;
constexpr int kLineNumber = 10;
// Link (2), line number (2), SYS token (1), four digits, end of line (1), end of program (2).
constexpr int kStartLineSize = 2 + 2 + 1 + 4 + 1 + 2;

}  // namespace

std::uint16_t CodeStartAddress() { return kBasicStart + kStartLineSize; }

std::vector<std::uint8_t> BasicStartLine(std::uint16_t sysAddress) {
    const std::string digits = std::to_string(sysAddress);
    if (digits.size() != 4) throw std::logic_error("start address must have four digits");
    // $0801 + 12 - 2 = $080B, the address of the two zero bytes that end the program.
    const std::uint16_t nextLine = kBasicStart + kStartLineSize - 2;  // points at the end-of-program marker
    std::vector<std::uint8_t> line{static_cast<std::uint8_t>(nextLine & 0xFF), static_cast<std::uint8_t>(nextLine >> 8),
                                   kLineNumber, 0, kSysToken};
    for (char c : digits) line.push_back(static_cast<std::uint8_t>(c));
    line.push_back(0);  // end of line
    line.push_back(0);  // end of program: link 0
    line.push_back(0);
    return line;
}

void PrgImage::place(std::uint16_t address, std::span<const std::uint8_t> bytes) {
    // The sum is a std::size_t, so a part running past $FFFF is caught and cannot wrap round to
    // low addresses.
    if (address < start_ || address + bytes.size() > 0x10000)
        throw std::logic_error("program bytes outside the loadable range");
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        if (used_[address + n]) throw std::logic_error("program parts overlap");
        used_[address + n] = true;
        memory_[address + n] = bytes[n];
    }
    end_ = std::max<std::uint32_t>(end_, address + static_cast<std::uint32_t>(bytes.size()));
}

std::vector<std::uint8_t> PrgImage::fileBytes() const {
    // With nothing placed, end_ is still 0; the guard keeps the unsigned subtraction from
    // wrapping, and the file is just the load address.
    const std::size_t size = end_ > start_ ? end_ - start_ : 0;
    std::vector<std::uint8_t> out(2 + size);
    out[0] = start_ & 0xFF;
    out[1] = start_ >> 8;
    std::copy_n(memory_.begin() + start_, size, out.begin() + 2);
    return out;
}

}  // namespace vz::c64
