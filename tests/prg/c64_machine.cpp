#include "c64_machine.h"

#include <stdexcept>

namespace vz::sim {

namespace {
constexpr std::uint16_t kReturnTrap = 0xFFF0;  // where the simulated BASIC waits for SYS to return
constexpr std::uint16_t kGetin = 0xFFE4;
constexpr std::uint16_t kChrout = 0xFFD2;
}  // namespace

C64Machine::C64Machine() {
    ram_[0x0001] = 0x37;
    ram_[0xD011] = 0x1B;
    ram_[0xD016] = 0xC8;
    ram_[0xD018] = 0x15;
    ram_[0xD020] = 14;
    ram_[0xD021] = 6;
    ram_[0xD022] = 1;
    ram_[0xD023] = 2;
    ram_[0xDD00] = 0x97;
    ram_[0xDD02] = 0x3F;
    ram_[0x0286] = 14;
    for (int n = 0; n < 1000; ++n) {
        ram_[0x0400 + n] = 0x20;
        ram_[0xD800 + n] = 14;
    }
}

std::uint8_t C64Machine::read(std::uint16_t address) {
    if (address >= 0xA000 && address <= 0xBFFF && (ram_[0x0001] & 0x03) == 0x03) return kBasicRomByte;
    if (address == 0xD012) return static_cast<std::uint8_t>(rasterLine() & 0xFF);
    if (address == 0xD011) return static_cast<std::uint8_t>((ram_[0xD011] & 0x7F) | ((rasterLine() >> 8) << 7));
    if (address == 0xD019) return static_cast<std::uint8_t>(0x70 | latch_);
    return ram_[address];
}

void C64Machine::write(std::uint16_t address, std::uint8_t value) {
    if (address == 0xD012) {
        compareLine_ = (compareLine_ & 0x100) | value;
        return;
    }
    if (address == 0xD011) compareLine_ = (compareLine_ & 0xFF) | ((value & 0x80) << 1);
    if (address == 0xD019) {
        latch_ = static_cast<std::uint8_t>(latch_ & ~value & 0x0F);
        return;
    }
    ram_[address] = value;
    if (address == 0xD018) {
        D018Write w{value, rasterLine(), frame(), {}};
        const std::uint16_t screen = static_cast<std::uint16_t>((value >> 4) * 0x400);
        for (int n = 0; n < 1000; ++n) w.shown[n] = ram_[screen + n];
        d018Writes.push_back(w);
    }
}

void C64Machine::advance(int cycles) {
    for (int c = 0; c < cycles; ++c) {
        const int before = rasterLine();
        ++cycles_;
        if (rasterLine() != before && rasterLine() == compareLine_) latch_ |= 0x01;
    }
}

void C64Machine::getin() {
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
    for (std::size_t n = 2; n < prg.size(); ++n) ram_[at + n - 2] = prg[n];
    return at;
}

bool C64Machine::sys(std::uint16_t address, std::uint64_t maxCycles) {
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
        run(1);
    }
    return true;
}

bool C64Machine::run(std::uint64_t maxCycles) {
    const std::uint64_t end = cycles_ + maxCycles;
    if (cpu.pc == kReturnTrap) return true;
    while (cycles_ < end) {
        if (cpu.pc == kGetin) {
            getin();
            continue;
        }
        if (cpu.pc == kChrout) {
            printed.push_back(static_cast<char>(cpu.a));
            cpu.returnFromSubroutine();
            advance(40);
            continue;
        }
        if (cpu.pc >= 0xE000) throw UnsupportedInstruction("call into KERNAL ROM at " + std::to_string(cpu.pc));
        advance(cpu.step());
        if (cpu.pc == kReturnTrap) return true;
    }
    return false;
}

}  // namespace vz::sim
