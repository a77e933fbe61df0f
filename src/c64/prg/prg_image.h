#pragma once
// The memory of a C64 program as it is loaded: a one-line BASIC start
// ("10 SYS <code>") at $0801 followed by whatever the program places higher up.
#include <cstdint>
#include <span>
#include <vector>

namespace vz::c64 {

// The BASIC line "10 SYS<address>" with its end-of-program marker, as loaded at
// $0801; the machine code follows it directly.
std::vector<std::uint8_t> BasicStartLine(std::uint16_t sysAddress);
// The address right after BasicStartLine, where the code starts.
std::uint16_t CodeStartAddress();

class PrgImage {
public:
    explicit PrgImage(std::uint16_t start = 0x0801) : start_(start) {}
    // Places bytes at an address; places may not overlap (throws std::logic_error).
    void place(std::uint16_t address, std::span<const std::uint8_t> bytes);
    // Load address (the start, low byte first), then memory from the start to
    // the last byte placed; gaps are zero.
    std::vector<std::uint8_t> fileBytes() const;

private:
    std::vector<std::uint8_t> memory_ = std::vector<std::uint8_t>(0x10000, 0);
    std::vector<bool> used_ = std::vector<bool>(0x10000, false);
    std::uint32_t end_ = 0;
    std::uint16_t start_;
};

}  // namespace vz::c64
