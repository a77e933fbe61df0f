/*
 * Interprets 6502 machine code one instruction at a time against a Bus. step looks the opcode up
 * in a table, turns the addressing mode into one effective address, adds the cycle for a crossed
 * page, and then carries out the instruction on that address. Registers are public, so a caller
 * sets pc and the rest before stepping and can read them afterwards. interruptRequest is separate:
 * step never polls for interrupts, so the caller decides when to raise one between instructions.
 */
#include "c64/cpu/cpu6502.h"

#include <array>
#include <string>

namespace vz::cpu {

namespace {

enum M : std::uint8_t { IMP, ACC, IMM, ZP, ZPX, ZPY, ABS, ABX, ABY, IND, IZX, IZY, REL };
enum Ins : std::uint8_t {
    XXX, ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BRK, BVC, BVS, CLC, CLD, CLI, CLV, CMP, CPX, CPY,
    DEC, DEX, DEY, EOR, INC, INX, INY, JMP, JSR, LDA, LDX, LDY, LSR, NOP, ORA, PHA, PHP, PLA, PLP, ROL,
    ROR, RTI, RTS, SBC, SEC, SED, SEI, STA, STX, STY, TAX, TAY, TSX, TXA, TXS, TYA,
};

// The default entry is XXX, so an opcode that buildTable leaves out is rejected by step.
struct Entry {
    Ins ins = XXX;
    M mode = IMP;
    std::uint8_t cycles = 0;
};

// Built from the instruction list of the 6502 programming manual.
std::array<Entry, 256> buildTable() {
    std::array<Entry, 256> t{};
    auto d = [&](int op, Ins i, M m, int c) { t[op] = {i, m, static_cast<std::uint8_t>(c)}; };
    // ALU group: ORA AND EOR ADC STA LDA CMP SBC.
    const Ins alu[8] = {ORA, AND, EOR, ADC, STA, LDA, CMP, SBC};
    // These eight instructions share one opcode layout: the top three bits choose the instruction,
    // the low five the mode. LDA is g = 5, base $A0, so its immediate form is $A9.
    for (int g = 0; g < 8; ++g) {
        const int base = g << 5;
        d(base | 0x01, alu[g], IZX, 6);
        d(base | 0x05, alu[g], ZP, 3);
        // Storing to an immediate operand makes no sense, so $89 stays unsupported.
        if (alu[g] != STA) d(base | 0x09, alu[g], IMM, 2);
        d(base | 0x0D, alu[g], ABS, 4);
        // Stores carry the longer indexed count here because step adds a page-crossing cycle only
        // to reads.
        d(base | 0x11, alu[g], IZY, alu[g] == STA ? 6 : 5);
        d(base | 0x15, alu[g], ZPX, 4);
        d(base | 0x19, alu[g], ABY, alu[g] == STA ? 5 : 4);
        d(base | 0x1D, alu[g], ABX, alu[g] == STA ? 5 : 4);
    }
    // Shifts and increments.
    const Ins rmw[6] = {ASL, ROL, LSR, ROR, DEC, INC};
    const int rmwBase[6] = {0x00, 0x20, 0x40, 0x60, 0xC0, 0xE0};
    for (int g = 0; g < 6; ++g) {
        const int base = rmwBase[g];
        d(base | 0x06, rmw[g], ZP, 5);
        d(base | 0x0E, rmw[g], ABS, 6);
        d(base | 0x16, rmw[g], ZPX, 6);
        d(base | 0x1E, rmw[g], ABX, 7);
        // Only the shifts and rotates work on the accumulator; for DEC and INC the same pattern
        // would give $CA and $EA, which are DEX and NOP.
        if (g < 4) d(base | 0x0A, rmw[g], ACC, 2);
    }
    d(0xA2, LDX, IMM, 2); d(0xA6, LDX, ZP, 3); d(0xAE, LDX, ABS, 4); d(0xB6, LDX, ZPY, 4); d(0xBE, LDX, ABY, 4);
    d(0xA0, LDY, IMM, 2); d(0xA4, LDY, ZP, 3); d(0xAC, LDY, ABS, 4); d(0xB4, LDY, ZPX, 4); d(0xBC, LDY, ABX, 4);
    d(0x86, STX, ZP, 3); d(0x8E, STX, ABS, 4); d(0x96, STX, ZPY, 4);
    d(0x84, STY, ZP, 3); d(0x8C, STY, ABS, 4); d(0x94, STY, ZPX, 4);
    d(0xE0, CPX, IMM, 2); d(0xE4, CPX, ZP, 3); d(0xEC, CPX, ABS, 4);
    d(0xC0, CPY, IMM, 2); d(0xC4, CPY, ZP, 3); d(0xCC, CPY, ABS, 4);
    d(0x24, BIT, ZP, 3); d(0x2C, BIT, ABS, 4);
    d(0x10, BPL, REL, 2); d(0x30, BMI, REL, 2); d(0x50, BVC, REL, 2); d(0x70, BVS, REL, 2);
    d(0x90, BCC, REL, 2); d(0xB0, BCS, REL, 2); d(0xD0, BNE, REL, 2); d(0xF0, BEQ, REL, 2);
    d(0x4C, JMP, ABS, 3); d(0x6C, JMP, IND, 5); d(0x20, JSR, ABS, 6); d(0x60, RTS, IMP, 6); d(0x40, RTI, IMP, 6);
    d(0x00, BRK, IMP, 7);
    d(0x18, CLC, IMP, 2); d(0x38, SEC, IMP, 2); d(0x58, CLI, IMP, 2); d(0x78, SEI, IMP, 2);
    d(0xB8, CLV, IMP, 2); d(0xD8, CLD, IMP, 2); d(0xF8, SED, IMP, 2);
    d(0xAA, TAX, IMP, 2); d(0x8A, TXA, IMP, 2); d(0xA8, TAY, IMP, 2); d(0x98, TYA, IMP, 2);
    d(0xBA, TSX, IMP, 2); d(0x9A, TXS, IMP, 2);
    d(0xCA, DEX, IMP, 2); d(0x88, DEY, IMP, 2); d(0xE8, INX, IMP, 2); d(0xC8, INY, IMP, 2);
    d(0x48, PHA, IMP, 3); d(0x68, PLA, IMP, 4); d(0x08, PHP, IMP, 3); d(0x28, PLP, IMP, 4);
    d(0xEA, NOP, IMP, 2);
    return t;
}

// Filled during static initialisation, so step must not be called from another file's static
// initialiser.
const std::array<Entry, 256> kTable = buildTable();

}  // namespace

void Cpu6502::returnFromSubroutine() {
    // The low byte comes off first because JSR pushes the high byte first.
    const std::uint8_t lo = pull();
    const std::uint8_t hi = pull();
    // JSR stores the address of its own last byte, hence the + 1.
    pc = static_cast<std::uint16_t>(((hi << 8) | lo) + 1);
}

int Cpu6502::interruptRequest() {
    if (flag(I)) return 0;
    // Pushes pc itself, not pc - 1, as RTI resumes at exactly the pulled address.
    push(static_cast<std::uint8_t>(pc >> 8));
    push(static_cast<std::uint8_t>(pc & 0xFF));
    // B is clear in the pushed status, which on a 6502 tells a hardware interrupt from BRK; bit 5
    // is always pushed as 1.
    push(static_cast<std::uint8_t>((p & ~B) | 0x20));
    setFlag(I, true);
    pc = static_cast<std::uint16_t>(bus_.read(0xFFFE) | (bus_.read(0xFFFF) << 8));
    return 7;
}

int Cpu6502::step() {
    const std::uint16_t at = pc;
    const std::uint8_t opcode = bus_.read(pc++);
    const Entry e = kTable[opcode];
    // pc has already moved past the opcode when this throws, so the message uses the saved
    // address.
    if (e.ins == XXX) throw UnsupportedInstruction("undocumented opcode " + std::to_string(opcode) + " at " +
                                                   std::to_string(at));
    auto fetch = [&] { return bus_.read(pc++); };
    auto fetch16 = [&] {
        // The low byte is read into a variable first because C++ does not fix the order of two
        // fetches within one expression.
        const std::uint8_t lo = fetch();
        return static_cast<std::uint16_t>(lo | (fetch() << 8));
    };
    std::uint16_t ea = 0;
    bool crossed = false;  // an indexed address left the page of its base
    auto indexed = [&](std::uint16_t base, std::uint8_t index) {
        const auto address = static_cast<std::uint16_t>(base + index);
        // $10F0 + $20 = $1110 leaves page $10, so crossed is set; $1000 + $20 does not.
        crossed = (address & 0xFF00) != (base & 0xFF00);
        return address;
    };
    switch (e.mode) {
        case IMP:
        case ACC: break;
        // The operand's own address serves as ea, so immediate instructions read through the bus
        // just like the memory modes.
        case IMM: ea = pc++; break;
        case ZP: ea = fetch(); break;
        // The cast wraps the sum within the zero page: $F0 + $20 gives $10, not $0110.
        case ZPX: ea = static_cast<std::uint8_t>(fetch() + x); break;
        case ZPY: ea = static_cast<std::uint8_t>(fetch() + y); break;
        case ABS: ea = fetch16(); break;
        case ABX: ea = indexed(fetch16(), x); break;
        case ABY: ea = indexed(fetch16(), y); break;
        case IND: {
            const std::uint16_t ptr = fetch16();
            // The NMOS page-wrap of JMP ($xxFF).
            const std::uint16_t hiAt = static_cast<std::uint16_t>((ptr & 0xFF00) | ((ptr + 1) & 0xFF));
            ea = static_cast<std::uint16_t>(bus_.read(ptr) | (bus_.read(hiAt) << 8));
            break;
        }
        case IZX: {
            const std::uint8_t zp = static_cast<std::uint8_t>(fetch() + x);
            // The pointer's second byte wraps too: with zp = $FF the high byte comes from $00.
            ea = static_cast<std::uint16_t>(bus_.read(zp) | (bus_.read(static_cast<std::uint8_t>(zp + 1)) << 8));
            break;
        }
        case IZY: {
            const std::uint8_t zp = fetch();
            const std::uint16_t base =
                static_cast<std::uint16_t>(bus_.read(zp) | (bus_.read(static_cast<std::uint8_t>(zp + 1)) << 8));
            ea = indexed(base, y);
            break;
        }
        case REL: {
            const auto offset = static_cast<std::int8_t>(fetch());
            // The offset counts from the instruction after the branch, since pc has passed both
            // bytes. $FE is -2 and branches to itself.
            ea = static_cast<std::uint16_t>(pc + offset);
            break;
        }
    }
    int cycles = e.cycles;
    // Reads pay for the page crossing; stores and read-modify-writes always
    // take their longer count, which the table already holds.
    switch (e.ins) {
        case ADC: case AND: case CMP: case EOR: case LDA: case LDX: case LDY: case ORA: case SBC:
            if (crossed) cycles += 1;
            break;
        default: break;
    }
    auto branch = [&](bool taken) {
        if (taken) {
            // pc still points at the next instruction here, which is the page the target is
            // compared with, so this must come before pc = ea. A taken branch thus costs 3 cycles,
            // or 4 across a page.
            cycles += (ea & 0xFF00) != (pc & 0xFF00) ? 2 : 1;
            pc = ea;
        }
    };
    auto compare = [&](std::uint8_t reg) {
        const std::uint8_t m = bus_.read(ea);
        // C means no borrow, so it is set when the register is equal or greater, unsigned. V and
        // the register stay as they were.
        setFlag(C, reg >= m);
        setNZ(static_cast<std::uint8_t>(reg - m));
    };
    auto add = [&](std::uint8_t m) {
        if (flag(D)) throw UnsupportedInstruction("decimal mode");
        const int sum = a + m + (flag(C) ? 1 : 0);
        // V is set when both operands have the same sign and the result has the other: $50 + $50 =
        // $A0 sets V and leaves C clear. It must be worked out before a is overwritten.
        setFlag(V, (~(a ^ m) & (a ^ sum) & 0x80) != 0);
        setFlag(C, sum > 0xFF);
        a = static_cast<std::uint8_t>(sum);
        setNZ(a);
    };
    // Shared by shifts, rotates, INC and DEC. fn sets C itself where the instruction changes it; N
    // and Z follow from the result here.
    auto modify = [&](auto fn) {
        if (e.mode == ACC) {
            a = fn(a);
            setNZ(a);
        } else {
            const std::uint8_t v = fn(bus_.read(ea));
            bus_.write(ea, v);
            setNZ(v);
        }
    };
    switch (e.ins) {
        case ADC: add(bus_.read(ea)); break;
        // Subtraction adds the complement, with C as the missing 1: 5 - 3 with C set is 5 + $FC +
        // 1 = $102, giving 2 with C set for no borrow.
        case SBC: add(static_cast<std::uint8_t>(~bus_.read(ea))); break;
        case AND: a &= bus_.read(ea); setNZ(a); break;
        case ORA: a |= bus_.read(ea); setNZ(a); break;
        case EOR: a ^= bus_.read(ea); setNZ(a); break;
        case CMP: compare(a); break;
        case CPX: compare(x); break;
        case CPY: compare(y); break;
        case BIT: {
            const std::uint8_t m = bus_.read(ea);
            setFlag(Z, (a & m) == 0);
            // N and V are copied from bits 7 and 6 of memory, whatever a holds; only Z depends on
            // a.
            setFlag(N, (m & N) != 0);
            setFlag(V, (m & V) != 0);
            break;
        }
        case ASL: modify([&](std::uint8_t v) { setFlag(C, v & 0x80); return static_cast<std::uint8_t>(v << 1); }); break;
        case LSR: modify([&](std::uint8_t v) { setFlag(C, v & 0x01); return static_cast<std::uint8_t>(v >> 1); }); break;
        case ROL:
            modify([&](std::uint8_t v) {
                // The old carry must be saved before setFlag replaces it, as it becomes the bit
                // shifted in.
                const bool c = flag(C);
                setFlag(C, v & 0x80);
                return static_cast<std::uint8_t>((v << 1) | (c ? 1 : 0));
            });
            break;
        case ROR:
            modify([&](std::uint8_t v) {
                const bool c = flag(C);
                setFlag(C, v & 0x01);
                return static_cast<std::uint8_t>((v >> 1) | (c ? 0x80 : 0));
            });
            break;
        case INC: modify([](std::uint8_t v) { return static_cast<std::uint8_t>(v + 1); }); break;
        case DEC: modify([](std::uint8_t v) { return static_cast<std::uint8_t>(v - 1); }); break;
        case LDA: a = bus_.read(ea); setNZ(a); break;
        case LDX: x = bus_.read(ea); setNZ(x); break;
        case LDY: y = bus_.read(ea); setNZ(y); break;
        case STA: bus_.write(ea, a); break;
        case STX: bus_.write(ea, x); break;
        case STY: bus_.write(ea, y); break;
        case BPL: branch(!flag(N)); break;
        case BMI: branch(flag(N)); break;
        case BVC: branch(!flag(V)); break;
        case BVS: branch(flag(V)); break;
        case BCC: branch(!flag(C)); break;
        case BCS: branch(flag(C)); break;
        case BNE: branch(!flag(Z)); break;
        case BEQ: branch(flag(Z)); break;
        case JMP: pc = ea; break;
        case JSR: {
            // For a JSR at $1000, pc is now $1003 and $1002 is pushed; returnFromSubroutine adds
            // the one back.
            const std::uint16_t ret = static_cast<std::uint16_t>(pc - 1);
            push(static_cast<std::uint8_t>(ret >> 8));
            push(static_cast<std::uint8_t>(ret & 0xFF));
            pc = ea;
            break;
        }
        case RTS: returnFromSubroutine(); break;
        case RTI: {
            // B and bit 5 are not real flags, so the pulled status is normalised to B clear and
            // bit 5 set. The status comes off before pc, the reverse of the order in
            // interruptRequest.
            p = static_cast<std::uint8_t>((pull() & ~B) | 0x20);
            const std::uint8_t lo = pull();
            pc = static_cast<std::uint16_t>(lo | (pull() << 8));
            break;
        }
        case BRK: throw UnsupportedInstruction("BRK at " + std::to_string(at));
        case CLC: setFlag(C, false); break;
        case SEC: setFlag(C, true); break;
        case CLI: setFlag(I, false); break;
        case SEI: setFlag(I, true); break;
        case CLV: setFlag(V, false); break;
        case CLD: setFlag(D, false); break;
        case SED: setFlag(D, true); break;
        case TAX: x = a; setNZ(x); break;
        case TXA: a = x; setNZ(a); break;
        case TAY: y = a; setNZ(y); break;
        case TYA: a = y; setNZ(a); break;
        case TSX: x = s; setNZ(x); break;
        // Unlike the other transfers, TXS leaves N and Z unchanged.
        case TXS: s = x; break;
        case DEX: --x; setNZ(x); break;
        case DEY: --y; setNZ(y); break;
        case INX: ++x; setNZ(x); break;
        case INY: ++y; setNZ(y); break;
        case PHA: push(a); break;
        case PLA: a = pull(); setNZ(a); break;
        // PHP pushes B set, unlike interruptRequest; PLP drops it again.
        case PHP: push(p | B | 0x20); break;
        case PLP: p = static_cast<std::uint8_t>((pull() & ~B) | 0x20); break;
        case NOP: break;
        case XXX: break;
    }
    return cycles;
}

}  // namespace vz::cpu
