/*
 * Executes 6502 programs against a model whose only clock is a cycle count. run() takes an
 * interrupt, answers a trapped KERNAL call or steps the CPU, and hands the cost to advance(),
 * which calls startLine() at each line boundary. The CPU's memory accesses come back through
 * read() and write(), where the cartridge is asked first and $01 then decides what is banked in.
 * Writes to $D018 and to the visible colour cells are logged with their raster line and frame for
 * tests to inspect.
 */
#include "c64_machine.h"

#include <stdexcept>

namespace vz::sim {

namespace {
constexpr std::uint16_t kReturnTrap = 0xFFF0;  // where the simulated BASIC waits for SYS to return
constexpr std::uint16_t kGetin = 0xFFE4;
constexpr std::uint16_t kChrout = 0xFFD2;
constexpr int kFirstBadLine = 0x30, kLastBadLine = 0xF7;

// The KERNAL's interrupt entry: PHA, TXA, PHA, TYA, PHA, TSX, LDA $0104,X,
// AND #$10 (the B flag pushed), BEQ +3, JMP ($0316) for BRK, JMP ($0314).
constexpr std::array<std::uint8_t, 19> kIrqEntryCode{0x48, 0x8A, 0x48, 0x98, 0x48, 0xBA, 0xBD, 0x04, 0x01, 0x29,
                                                      0x10, 0xF0, 0x03, 0x6C, 0x16, 0x03, 0x6C, 0x14, 0x03};
constexpr std::uint16_t kIrqEntryEnd = kKernalIrqEntry + kIrqEntryCode.size();

std::uint8_t kernalRom(std::uint16_t address) {
    if (address >= kKernalIrqEntry && address < kIrqEntryEnd) return kIrqEntryCode[address - kKernalIrqEntry];
    if (address >= 0xFFFA) {
        const std::uint16_t vector = address < 0xFFFC ? kKernalNmiEntry : address < 0xFFFE ? kKernalReset : kKernalIrqEntry;
        return static_cast<std::uint8_t>((address & 1) ? vector >> 8 : vector & 0xFF);
    }
    return kKernalRomByte;
}

void setVector(std::array<std::uint8_t, 0x10000>& ram, std::uint16_t at, std::uint16_t to) {
    ram[at] = static_cast<std::uint8_t>(to & 0xFF);
    ram[at + 1] = static_cast<std::uint8_t>(to >> 8);
}
}  // namespace

// Registers are set with poke(), not write(), so the set-up leaves nothing in d018Writes or
// colourWrites.
C64Machine::C64Machine(VideoTiming timing) : timing_(timing) {
    ram_[0x0001] = 0x37;
    poke(0xD011, 0x1B);
    poke(0xD016, 0xC8);
    poke(0xD018, 0x15);
    poke(0xD020, 14);
    poke(0xD021, 6);
    poke(0xD022, 1);
    poke(0xD023, 2);
    poke(0xDD00, 0x97);
    poke(0xDD02, 0x3F);
    poke(0xDC0D, 0x81);  // the KERNAL's timer interrupt (not simulated)
    ram_[0x0286] = 14;
    setVector(ram_, 0x0314, kKernalIrqHandler);
    setVector(ram_, 0x0316, kKernalBrkHandler);
    setVector(ram_, 0x0318, kKernalNmiHandler);
    for (int n = 0; n < 1000; ++n) {
        ram_[0x0400 + n] = 0x20;
        poke(static_cast<std::uint16_t>(0xD800 + n), 14);
    }
}

std::uint8_t C64Machine::read(std::uint16_t address) {
    if (cartridge)
        if (const auto v = cartridge->read(address, ram_[1], ioIn())) return *v;
    if (address >= 0xA000 && address <= 0xBFFF && basicIn()) return kBasicRomByte;
    if (address >= 0xE000 && kernalIn()) return kernalRom(address);
    if (!isIoAddress(address) || !ioIn()) return ram_[address];
    if (address == 0xD012) return static_cast<std::uint8_t>(rasterLine() & 0xFF);
    if (address == 0xD011) return static_cast<std::uint8_t>((peek(0xD011) & 0x7F) | ((rasterLine() >> 8) << 7));
    // Bit 7 is up only when a latched source is also enabled in $D01A: a raster match reads $F1 if
    // enabled, $71 if masked.
    if (address == 0xD019) return static_cast<std::uint8_t>(0x70 | latch_ | (interruptPending() ? 0x80 : 0));
    if (address == 0xDC01) {
        const bool spaceDown = cycles_ >= spaceFrom_ && cycles_ < spaceUntil_;
        // Space sits in column 7, row 4: seen when column 7 is driven low.
        return (spaceDown && (peek(0xDC00) & 0x80) == 0) ? 0xEF : 0xFF;
    }
    if (address >= 0xD800 && address <= 0xDBFF) return static_cast<std::uint8_t>(0xF0 | (peek(address) & 0x0F));
    return peek(address);
}

void C64Machine::write(std::uint16_t address, std::uint8_t value) {
    if (cartridge && cartridge->write(address, value, ioIn())) return;
    if (!isIoAddress(address) || !ioIn()) {
        ram_[address] = value;  // also under the ROMs
        return;
    }
    if (address == 0xD012) {
        compareLine_ = (compareLine_ & 0x100) | value;
        return;
    }
    if (address == 0xD011) compareLine_ = (compareLine_ & 0xFF) | ((value & 0x80) << 1);
    if (address == 0xD019) {
        // Ones in the value acknowledge: with the latch at 1, writing $01 or $FF clears it and $00
        // leaves it set.
        latch_ = static_cast<std::uint8_t>(latch_ & ~value & 0x0F);
        return;
    }
    poke(address, value);
    // The line logged is that of the instruction's start, since run() advances the clock only
    // after the step.
    if (address >= 0xD800 && address < 0xD800 + 1000)
        colourWrites.push_back({static_cast<std::uint16_t>(address - 0xD800), rasterLine(), frame()});
    if (address == 0xD018) {
        D018Write w{value, rasterLine(), frame(), {}, {}};
        // The VIC sees RAM in the bank CIA 2 selects (the programs keep clear
        // of the character ROM image).
        const int bank = (3 - (peek(0xDD00) & 3)) * 0x4000;
        // The bank bits count downwards: $97 in $DD00 gives bank 0, where a value of $15 selects
        // the screen at $0400. The screen is copied now because the program may redraw it later.
        const std::uint16_t screen = static_cast<std::uint16_t>(bank + (value >> 4) * 0x400);
        for (int n = 0; n < 1000; ++n) {
            w.shown[n] = ram_[screen + n];
            w.colours[n] = static_cast<std::uint8_t>(peek(static_cast<std::uint16_t>(0xD800 + n)) & 0x0F);
        }
        d018Writes.push_back(w);
    }
}

void C64Machine::holdSpace(std::uint64_t cycles) {
    spaceFrom_ = cycles_;
    spaceUntil_ = cycles_ + cycles;
}

// Expects cycles_ to stand at the new line's first cycle. The compare is made only here, so a
// compare line set to the current line first matches a frame later.
void C64Machine::startLine() {
    const int line = rasterLine();
    if (line == compareLine_) latch_ |= 0x01;
    const std::uint8_t d011 = peek(0xD011);
    if (line >= kFirstBadLine && line <= kLastBadLine && (line & 7) == (d011 & 7) && (d011 & 0x10))
        cycles_ += kBadLineStolenCycles;
}

// Stops at each boundary so that no line start is missed. From cycle 60 on PAL, 5 cycles become 3
// up to 63, startLine(), then 2 more.
void C64Machine::advance(int cycles) {
    std::uint64_t remaining = static_cast<std::uint64_t>(cycles);
    while (remaining > 0) {
        const std::uint64_t toLine = timing_.cyclesPerLine - cycles_ % timing_.cyclesPerLine;
        if (remaining < toLine) {
            cycles_ += remaining;
            return;
        }
        cycles_ += toLine;
        remaining -= toLine;
        startLine();
    }
}

void C64Machine::getin() {
    // Counted before the test below, so with keyAfterCalls at 100 and no key buffered, the 101st
    // call is the first to return key.
    ++getinCalls;
    std::uint8_t result = 0;
    if (ram_[0x00C6] > 0) {
        --ram_[0x00C6];
        result = 'Q';
    } else if (getinCalls > keyAfterCalls) {
        result = key;
    }
    cpu.a = result;
    cpu.setNZ(result);
    // The real routine uses X and Y; callers must not count on them.
    cpu.x = 0x5A;
    cpu.y = 0xA5;
    cpu.setFlag(Cpu6502::C, false);
    cpu.returnFromSubroutine();
    advance(60);
}

std::uint16_t C64Machine::load(std::span<const std::uint8_t> prg) {
    // Tests check the size first; this only keeps a slip from reaching past memory.
    if (prg.size() < 2 || (prg[0] | (prg[1] << 8)) + (prg.size() - 2) > ram_.size())
        throw std::length_error("program file does not fit in memory");
    const std::uint16_t at = static_cast<std::uint16_t>(prg[0] | (prg[1] << 8));
    for (std::size_t n = 2; n < prg.size(); ++n) {
        const auto address = static_cast<std::uint16_t>(at + n - 2);
        if (isIoAddress(address) && ioIn())
            poke(address, prg[n]);
        else
            ram_[address] = prg[n];
    }
    return at;
}

bool C64Machine::sys(std::uint16_t address, std::uint64_t maxCycles) {
    // RTS adds one to the address it pulls, so $FFEF is pushed, high byte first, to land on $FFF0.
    const std::uint16_t ret = kReturnTrap - 1;
    cpu.push(static_cast<std::uint8_t>(ret >> 8));
    cpu.push(static_cast<std::uint8_t>(ret & 0xFF));
    cpu.pc = address;
    return run(maxCycles);
}

bool C64Machine::runUntilGetinCalls(std::uint64_t calls, std::uint64_t maxCycles) {
    const std::uint64_t end = cycles_ + maxCycles;
    while (getinCalls < calls) {
        if (cycles_ >= end || cpu.pc == kReturnTrap) return false;
        // A budget of one cycle makes run() take a single step, so the count is checked after
        // each.
        run(1);
    }
    return true;
}

bool C64Machine::run(std::uint64_t maxCycles) {
    const std::uint64_t end = cycles_ + maxCycles;
    if (cpu.pc == kReturnTrap) return true;
    while (cycles_ < end) {
        // The latch stays set until the program writes $D019, so a handler that returns without
        // doing so is entered again at once.
        if (interruptPending() && !cpu.flag(Cpu6502::I)) {
            ++interrupts;
            if (kernalIn()) ++kernalInterrupts;
            advance(cpu.interruptRequest());
            continue;
        }
        if (kernalIn() && cpu.pc == kGetin) {
            getin();
            continue;
        }
        if (kernalIn() && cpu.pc == kChrout) {
            printed.push_back(static_cast<char>(cpu.a));
            cpu.returnFromSubroutine();
            advance(40);
            continue;
        }
        if (kernalIn() && skippedKernalCalls.contains(cpu.pc)) {
            cpu.returnFromSubroutine();
            advance(40);
            continue;
        }
        const bool inIrqEntry = cpu.pc >= kKernalIrqEntry && cpu.pc < kIrqEntryEnd;
        // The ROM's filler byte $EA is a NOP, so without this check the CPU would slide on through
        // the ROM unnoticed. An interrupt sent on to the default $0314 handler ends here too.
        if (kernalIn() && cpu.pc >= 0xE000 && cpu.pc != kReturnTrap && !inIrqEntry)
            throw UnsupportedInstruction("call into KERNAL ROM at " + std::to_string(cpu.pc));
        advance(cpu.step());
        if (cpu.pc == kReturnTrap) return true;
    }
    return false;
}

}  // namespace vz::sim
