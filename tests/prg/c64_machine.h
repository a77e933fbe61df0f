#pragma once
// Just enough of a C64 to run the tool's programs and time them: 64 KB RAM;
// BASIC ROM, KERNAL ROM and the I/O area banked by $01 as on the real machine;
// a VIC raster (PAL: 63 cycles per line, 312 lines; or NTSC: 65 and 263) that steals 40 cycles on
// the first line of every character row while the display is on; the raster
// compare latch in $D019 and its interrupt ($D01A) through the vector at
// $FFFE; the keyboard matrix on CIA 1; and traps for the two KERNAL calls the
// programs make. The KERNAL ROM reads $EA but for its hardware vectors and
// its interrupt entry, which pushes A, X and Y and goes on through ($0314).
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "c64/cpu/cpu6502.h"
#include "easyflash_cartridge.h"

namespace vz::sim {

using cpu::Bus;
using cpu::Cpu6502;
using cpu::UnsupportedInstruction;

struct VideoTiming {
    int cyclesPerLine, linesPerFrame;
    int clockHz;
    int cyclesPerFrame() const { return cyclesPerLine * linesPerFrame; }
};
inline constexpr VideoTiming kPal{63, 312, 985248}, kNtsc{65, 263, 1022727};
inline constexpr int kCyclesPerLine = kPal.cyclesPerLine;
inline constexpr int kLinesPerFrame = kPal.linesPerFrame;
inline constexpr int kCyclesPerFrame = kCyclesPerLine * kLinesPerFrame;
inline constexpr int kBadLineStolenCycles = 40;
inline constexpr std::uint8_t kBasicRomByte = 0xEA;   // what reads of $A000-$BFFF see with BASIC banked in
inline constexpr std::uint8_t kKernalRomByte = 0xEA;  // and of $E000-$FFFF with the KERNAL banked in
// The KERNAL's entry points the simulated ROM holds, as the real one has them.
inline constexpr std::uint16_t kKernalIrqEntry = 0xFF48, kKernalNmiEntry = 0xFE43, kKernalReset = 0xFCE2;
// Its interrupt vectors in RAM, as the KERNAL's reset sets them (IRQ, BRK, NMI).
inline constexpr std::uint16_t kKernalIrqHandler = 0xEA31, kKernalBrkHandler = 0xFE66, kKernalNmiHandler = 0xFE47;

struct D018Write {
    std::uint8_t value;
    int rasterLine;
    std::uint64_t frame;                     // frames completed before the write
    std::array<std::uint8_t, 1000> shown;    // the screen that value selects, at the write
    std::array<std::uint8_t, 1000> colours;  // colour RAM (low nybbles) at the write
};

struct ColourWrite {
    std::uint16_t offset;  // 0..999
    int rasterLine;
    std::uint64_t frame;
};

class C64Machine final : public Bus {
public:
    explicit C64Machine(VideoTiming timing = kPal);  // registers as BASIC leaves them at READY

    std::uint8_t read(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint8_t value) override;

    // Copies a .prg file into memory at its load address as the KERNAL's LOAD
    // does (bytes for $D000-$DFFF reach the I/O chips); returns that address.
    std::uint16_t load(std::span<const std::uint8_t> prg);
    // Calls `address` as SYS does and runs until it returns, or until
    // maxCycles pass (then returns false; run() goes on from there).
    bool sys(std::uint16_t address, std::uint64_t maxCycles);
    bool run(std::uint64_t maxCycles);
    // Runs until GETIN has been called `calls` times in all (false if maxCycles pass first).
    bool runUntilGetinCalls(std::uint64_t calls, std::uint64_t maxCycles);

    // $D000-$DFFF: the I/O registers (colour RAM included); elsewhere RAM.
    std::uint8_t peek(std::uint16_t address) const {
        return isIoAddress(address) ? io_[address - 0xD000] : ram_[address];
    }
    void poke(std::uint16_t address, std::uint8_t v) { (isIoAddress(address) ? io_[address - 0xD000] : ram_[address]) = v; }
    // The RAM itself, also under the I/O area.
    std::uint8_t peekRam(std::uint16_t address) const { return ram_[address]; }
    int rasterLine() const {
        return static_cast<int>((cycles_ / timing_.cyclesPerLine) % timing_.linesPerFrame);
    }
    std::uint64_t frame() const { return cycles_ / timing_.cyclesPerFrame(); }
    const VideoTiming& timing() const { return timing_; }
    std::uint64_t cycles() const { return cycles_; }

    // GETIN answers from the keyboard buffer ($C6 keys waiting) first, then
    // "no key" until it has been called keyAfterCalls times, then `key`.
    std::uint64_t keyAfterCalls = 100;
    std::uint8_t key = ' ';
    std::uint64_t getinCalls = 0;
    // Holds the space bar down in the keyboard matrix for `cycles` from now.
    void holdSpace(std::uint64_t cycles);
    std::string printed;  // characters sent to CHROUT
    std::vector<D018Write> d018Writes;
    std::vector<ColourWrite> colourWrites;
    std::uint64_t interrupts = 0;  // raster interrupts taken
    std::uint64_t kernalInterrupts = 0;  // of them, those taken with the KERNAL ROM in
    // A cartridge in the port (none when null), and KERNAL entries that return at once when called.
    EasyFlashCartridge* cartridge = nullptr;
    std::set<std::uint16_t> skippedKernalCalls;
    Cpu6502 cpu{*this};

private:
    static bool isIoAddress(std::uint16_t a) { return a >= 0xD000 && a <= 0xDFFF; }
    bool ultimax() const { return cartridge && cartridge->ultimax(); }
    bool basicIn() const { return (ram_[1] & 3) == 3 && !ultimax(); }
    bool kernalIn() const { return (ram_[1] & 2) != 0 && !ultimax(); }
    bool ioIn() const { return ultimax() || ((ram_[1] & 3) != 0 && (ram_[1] & 4) != 0); }
    bool interruptPending() const { return (latch_ & io_[0x01A] & 0x0F) != 0; }
    void advance(int cycles);
    void startLine();
    void getin();
    VideoTiming timing_;
    std::array<std::uint8_t, 0x10000> ram_{};
    std::array<std::uint8_t, 0x1000> io_{};
    std::uint64_t cycles_ = 0;
    int compareLine_ = 0;
    std::uint8_t latch_ = 0;
    std::uint64_t spaceFrom_ = ~0ull, spaceUntil_ = 0;
};

}  // namespace vz::sim
