#pragma once
// Just enough of a C64 to run the tool's programs: 64 KB RAM, $D000-$DFFF as
// I/O registers kept in plain memory, a VIC raster counter driven by the CPU's
// cycles (PAL: 63 cycles per line, 312 lines), the raster compare latch in
// $D019, BASIC ROM at $A000-$BFFF while bit 0 of $01 is set, and traps for the
// two KERNAL calls the programs make.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cpu6502.h"

namespace vz::sim {

inline constexpr int kCyclesPerLine = 63;
inline constexpr int kLinesPerFrame = 312;
inline constexpr std::uint8_t kBasicRomByte = 0xEA;  // what reads of $A000-$BFFF see with BASIC banked in

struct D018Write {
    std::uint8_t value;
    int rasterLine;
    std::uint64_t frame;                   // PAL frames completed before the write
    std::array<std::uint8_t, 1000> shown;  // the screen that value selects, at the write
};

class C64Machine final : public Bus {
public:
    C64Machine();  // registers as BASIC leaves them at READY

    std::uint8_t read(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint8_t value) override;

    // Copies a .prg file into memory at its load address; returns that address.
    std::uint16_t load(std::span<const std::uint8_t> prg);
    // Calls `address` as SYS does and runs until it returns, or until
    // maxCycles pass (then returns false; run() goes on from there).
    bool sys(std::uint16_t address, std::uint64_t maxCycles);
    bool run(std::uint64_t maxCycles);
    // Runs until GETIN has been called `calls` times in all (false if maxCycles pass first).
    bool runUntilGetinCalls(std::uint64_t calls, std::uint64_t maxCycles);

    std::uint8_t peek(std::uint16_t address) const { return ram_[address]; }
    void poke(std::uint16_t address, std::uint8_t v) { ram_[address] = v; }
    int rasterLine() const { return static_cast<int>((cycles_ / kCyclesPerLine) % kLinesPerFrame); }
    std::uint64_t frame() const { return cycles_ / (std::uint64_t(kCyclesPerLine) * kLinesPerFrame); }
    std::uint64_t cycles() const { return cycles_; }

    // GETIN answers from the keyboard buffer ($C6 keys waiting) first, then
    // "no key" until it has been called keyAfterCalls times, then `key`.
    std::uint64_t keyAfterCalls = 100;
    std::uint8_t key = ' ';
    std::uint64_t getinCalls = 0;
    std::string printed;  // characters sent to CHROUT
    std::vector<D018Write> d018Writes;
    Cpu6502 cpu{*this};

private:
    void advance(int cycles);
    void getin();
    std::array<std::uint8_t, 0x10000> ram_{};
    std::uint64_t cycles_ = 0;
    int compareLine_ = 0;
    std::uint8_t latch_ = 0;
};

}  // namespace vz::sim
