#pragma once
// A plain NMOS 6502 interpreter: the documented instructions only (anything
// else throws), binary arithmetic (decimal mode throws), cycle counts with the
// extra cycle of a page-crossing indexed read and of a taken branch (two when
// it crosses a page). Memory goes through a Bus. The tool measures music with
// it; the tests' simulated C64 runs the tool's programs on it.
#include <cstdint>
#include <stdexcept>

namespace vz::cpu {

class Bus {
public:
    virtual ~Bus() = default;
    virtual std::uint8_t read(std::uint16_t address) = 0;
    virtual void write(std::uint16_t address, std::uint8_t value) = 0;
};

struct UnsupportedInstruction : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Cpu6502 {
public:
    explicit Cpu6502(Bus& bus) : bus_(bus) {}

    std::uint8_t a = 0, x = 0, y = 0, s = 0xFF, p = 0x24;
    std::uint16_t pc = 0;

    static constexpr std::uint8_t C = 0x01, Z = 0x02, I = 0x04, D = 0x08, B = 0x10, V = 0x40, N = 0x80;

    // Runs one instruction; returns its cycles.
    int step();

    void push(std::uint8_t v) { bus_.write(0x0100 | s--, v); }
    std::uint8_t pull() { return bus_.read(0x0100 | ++s); }
    void setNZ(std::uint8_t v) { p = static_cast<std::uint8_t>((p & ~(Z | N)) | (v == 0 ? Z : 0) | (v & N)); }
    bool flag(std::uint8_t f) const { return (p & f) != 0; }
    void setFlag(std::uint8_t f, bool on) { p = static_cast<std::uint8_t>(on ? (p | f) : (p & ~f)); }
    // What RTS does: pull the return address and go past it.
    void returnFromSubroutine();
    // Takes an interrupt request through the vector at $FFFE when the I flag
    // is clear; returns its cycles (0 when masked).
    int interruptRequest();

private:
    Bus& bus_;
};

}  // namespace vz::cpu
