/*
 * Runs a tune on an emulated 6502 to measure it: init once, then play as often as the limits say,
 * all on one CPU and one memory, so each call sees what earlier ones left behind. TuneBus answers
 * the CPU's reads and writes and marks the addresses written. Call imitates a JSR, steps until the
 * matching RTS, and turns code that cannot go on into a PsidError.
 */
#include "c64/sid/tune_run.h"

#include <array>
#include <string>

#include "c64/cpu/cpu6502.h"

namespace vz::c64 {

namespace {

constexpr std::uint16_t kReturnTrap = 0xFFFF;  // where the call's RTS lands
constexpr int kJsrCycles = 6;

class TuneBus final : public cpu::Bus {
public:
    explicit TuneBus(const PsidTune& tune) {
        for (std::size_t n = 0; n < tune.data.size(); ++n) ram_[tune.loadAddress + n] = tune.data[n];
        ram_[0x0000] = 0x2F;
        ram_[0x0001] = kTuneBankRegister;
    }

    std::uint8_t read(std::uint16_t a) override { return ioIn() && isIo(a) ? 0 : ram_[a]; }
    void write(std::uint16_t a, std::uint8_t v) override {
        // With I/O banked in the write is only noted; the RAM beneath keeps its value.
        if (ioIn() && isIo(a)) {
            ioWritten_[a] = true;
            return;
        }
        ram_[a] = v;
        if ((a & 0xFF00) != 0x0100) written_[a] = true;
    }

    // The ROM a fetch at `pc` would run, or nullptr when it is RAM.
    const char* romAt(std::uint16_t pc) const {
        // The starting $35 gives 5: bit 1 clear keeps KERNAL and BASIC out, bit 2 set shows I/O in
        // place of the character ROM.
        const std::uint8_t port = ram_[1] & 7;
        if (pc >= 0xE000 && (port & 2)) return "KERNAL";
        if (pc >= 0xA000 && pc < 0xC000 && (port & 3) == 3) return "BASIC";
        if (pc >= 0xD000 && pc < 0xE000 && (port & 3) != 0 && !(port & 4)) return "character";
        return nullptr;
    }

    std::vector<MemoryRange> written() const { return RangesOf(written_, "tune writes"); }
    std::vector<MemoryRange> ioWritten() const { return RangesOf(ioWritten_, "tune I/O writes"); }

private:
    static bool isIo(std::uint16_t a) { return a >= 0xD000 && a < 0xE000; }
    bool ioIn() const { return (ram_[1] & 3) != 0 && (ram_[1] & 4) != 0; }
    std::array<std::uint8_t, 0x10000> ram_{};
    std::array<bool, 0x10000> written_{};
    std::array<bool, 0x10000> ioWritten_{};
};

// JSR `address` from outside the tune; the cycles up to its RTS, or throws.
int Call(cpu::Cpu6502& cpu, TuneBus& bus, std::uint16_t address, std::uint64_t maxInstructions,
         const std::string& what) {
    const std::uint8_t stack = cpu.s;
    // RTS adds 1 to the address it pulls, so $FFFE is pushed, high byte first, to land on $FFFF.
    const std::uint16_t ret = kReturnTrap - 1;
    cpu.push(static_cast<std::uint8_t>(ret >> 8));
    cpu.push(static_cast<std::uint8_t>(ret & 0xFF));
    cpu.pc = address;
    int cycles = kJsrCycles;
    for (std::uint64_t n = 0; n < maxInstructions; ++n) {
        if (const char* rom = bus.romAt(cpu.pc))
            throw PsidError("the tune's " + what + " runs into the " + rom + " ROM at " + HexAddress(cpu.pc) +
                            ", which the program banks out");
        try {
            cycles += cpu.step();
        } catch (const cpu::UnsupportedInstruction& e) {
            throw PsidError("the tune's " + what + " stopped: " + e.what());
        }
        // The stack pointer must be back as well, so a jump to $FFFF with bytes still on the stack
        // is no return. Testing before the next romAt lets a tune return with the KERNAL banked
        // in.
        if (cpu.pc == kReturnTrap && cpu.s == stack) return cycles;
    }
    throw PsidError("the tune's " + what + " did not return within " + std::to_string(maxInstructions) +
                    " instructions");
}

}  // namespace

TuneRun RunTune(const PsidTune& tune, int song, const TuneRunLimits& limits) {
    TuneRun run;
    // Throws for a song that cannot be played before any tune code runs.
    run.song = ChosenSong(tune, song);
    TuneBus bus(tune);
    cpu::Cpu6502 cpu(bus);
    cpu.a = static_cast<std::uint8_t>(run.song - 1);  // init takes the song, counted from 0, in A
    run.initCycles = Call(cpu, bus, tune.initAddress, limits.initInstructions, "init");
    for (int frame = 0; frame < limits.playCalls; ++frame) {
        const int cycles = Call(cpu, bus, tune.playAddress, limits.playInstructions,
                                "play (call " + std::to_string(frame + 1) + ")");
        run.worstPlayCycles = std::max(run.worstPlayCycles, cycles);
    }
    run.written = bus.written();
    run.ioWritten = bus.ioWritten();
    return run;
}

}  // namespace vz::c64
