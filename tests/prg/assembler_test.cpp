/*
 * Checks the assembler in two ways: by comparing what it emits with hand-worked opcodes and bytes,
 * and by running an assembled program in the simulated C64 and reading memory afterwards. Labels
 * are made first, may be used as operands before they are bound, and must be bound by the time
 * finish() is called, which is where an unbound label or a branch out of reach throws. An
 * oversized immediate value or a second binding throws at the call itself.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "c64/prg/assembler.h"
#include "c64_machine.h"

namespace vz::c64 {
namespace {

using enum Op;
using enum Mode;

TEST(Assembler, OpcodesOfTheFormsUsed) {
    struct Case {
        Op op;
        Mode mode;
        int opcode;
    };
    // From the 6502 programming manual's instruction list.
    const Case cases[] = {
        {LDA, Immediate, 0xA9}, {LDA, Absolute, 0xAD}, {LDA, AbsoluteX, 0xBD}, {LDA, IndirectY, 0xB1},
        {LDA, ZeroPage, 0xA5},  {STA, Absolute, 0x8D}, {STA, AbsoluteX, 0x9D}, {STA, IndirectY, 0x91},
        {STA, ZeroPage, 0x85},  {LDX, Immediate, 0xA2}, {LDX, Absolute, 0xAE}, {LDY, Immediate, 0xA0},
        {STX, Absolute, 0x8E},  {CPX, Immediate, 0xE0}, {CPY, Absolute, 0xCC}, {CMP, Immediate, 0xC9},
        {ADC, Immediate, 0x69}, {ADC, Absolute, 0x6D}, {ADC, ZeroPage, 0x65}, {SBC, Immediate, 0xE9},
        {AND, Immediate, 0x29}, {ORA, Immediate, 0x09}, {ORA, Absolute, 0x0D}, {INC, ZeroPage, 0xE6},
        {INX, Implied, 0xE8},   {INY, Implied, 0xC8},  {ASL, Implied, 0x0A},  {TYA, Implied, 0x98},
        {CLC, Implied, 0x18},   {SEC, Implied, 0x38},  {RTS, Implied, 0x60},  {JMP, Absolute, 0x4C},
        {JSR, Absolute, 0x20},  {BNE, Relative, 0xD0}, {BEQ, Relative, 0xF0}, {BCC, Relative, 0x90},
        {BCS, Relative, 0xB0},  {BPL, Relative, 0x10}, {BMI, Relative, 0x30}, {SEI, Implied, 0x78},
        {CLI, Implied, 0x58},   {RTI, Implied, 0x40},  {PHA, Implied, 0x48},  {PLA, Implied, 0x68},
        {SBC, IndirectY, 0xF1}, {EOR, Immediate, 0x49}, {TAX, Implied, 0xAA}, {TXA, Implied, 0x8A},
    };
    for (const Case& c : cases) EXPECT_EQ(Opcode(c.op, c.mode), c.opcode) << int(c.op) << " " << int(c.mode);
    // The 6502 has no store to an immediate operand, so this pair must throw instead of yielding a
    // byte.
    EXPECT_THROW(Opcode(STA, Immediate), std::invalid_argument);
}

TEST(Assembler, ResolvesForwardAndBackwardLabels) {
    Assembler a(0x1000);
    const Label top = a.newLabel(), ahead = a.newLabel(), data = a.newLabel();
    a.bind(top);                       // $1000
    a.emit(LDA, Absolute, data);       // AD lo hi
    // Offsets count from the instruction after the branch: this one starts at $1003, the next at
    // $1005, and $1008 - $1005 = 3.
    a.emit(BNE, Relative, ahead);      // D0 +3
    a.emit(JMP, Absolute, top);        // 4C 00 10
    a.bind(ahead);                     // $1008
    // The next instruction is at $100A, so $1000 - $100A = -10, which is $F6 as a signed byte.
    a.emit(BEQ, Relative, top);        // F0 -10
    // These two put one half of the address $100E into an immediate operand: A2 0E, then A0 10.
    a.emitLow(LDX, data);
    a.emitHigh(LDY, data);
    a.bind(data);
    a.byte(0x42);
    const std::vector<std::uint8_t> code = a.finish();
    const std::vector<std::uint8_t> expected{0xAD, 0x0E, 0x10, 0xD0, 0x03, 0x4C, 0x00, 0x10, 0xF0, 0xF6,
                                             0xA2, 0x0E, 0xA0, 0x10, 0x42};
    EXPECT_EQ(code, expected);
    EXPECT_EQ(a.address(data), 0x100E);
}

TEST(Assembler, MacrosDoWhatTheyAreNamedFor) {
    // Run in the simulated C64: pointer arithmetic across a page, tables by X,
    // registers kept over the stack.
    Assembler a(0xC000);
    const Label low = a.newLabel(), high = a.newLabel(), result = a.newLabel();
    a.setPointer(0xFB, 0x12FF);
    a.emit(LDA, Immediate, 1);
    a.addToPointer(0xFB);  // $1300
    a.emit(LDA, Immediate, 0xFF);
    // $FF alone would give $13FF; the flag supplies the extra 1 that reaches $1400.
    a.addToPointer(0xFB, true);  // + $100: $1400
    a.emit(LDX, Immediate, 1);
    // X = 1 picks the second byte of each table; entry 0 would give $0000 and fail the checks.
    a.loadPointer(0xFD, low, high);  // $BEEF
    a.emit(LDY, Immediate, 0x77);
    a.saveRegisters();
    a.store(0x0300, 0);
    // Clearing X and Y here means the 1 and $77 stored below can only come from the saved
    // registers.
    a.emit(LDX, Immediate, 0);
    a.emit(LDY, Immediate, 0);
    a.restoreRegisters();
    a.emit(STX, Absolute, 0x0301);
    a.emit(STY, Absolute, 0x0302);
    a.copy(0xFB, result);
    a.emit(RTS);
    a.bind(low);
    a.byte(0x00);
    a.byte(0xEF);
    a.bind(high);
    a.byte(0x00);
    a.byte(0xBE);
    a.bind(result);
    // Differs from the expected $00, so a copy that wrote nothing would be noticed.
    a.byte(0xAA);
    const std::vector<std::uint8_t> code = a.finish();
    sim::C64Machine m;
    // The code has to go to the origin given to the assembler, because its absolute addresses were
    // worked out for $C000.
    for (std::size_t n = 0; n < code.size(); ++n) m.poke(static_cast<std::uint16_t>(0xC000 + n), code[n]);
    ASSERT_TRUE(m.sys(0xC000, 10'000));
    EXPECT_EQ(m.peek(0xFB), 0x00);
    EXPECT_EQ(m.peek(0xFC), 0x14);
    EXPECT_EQ(m.peek(0xFD), 0xEF);
    EXPECT_EQ(m.peek(0xFE), 0xBE);
    EXPECT_EQ(m.peek(0x0301), 1);
    EXPECT_EQ(m.peek(0x0302), 0x77);
    EXPECT_EQ(m.peek(a.address(result)), 0x00);
}

TEST(Assembler, RefusesWhatItCannotEncode) {
    {
        Assembler a(0x1000);
        const Label far = a.newLabel();
        a.emit(BNE, Relative, far);
        // INX is one byte, so the label lies 128 bytes past the branch, one more than a signed
        // byte can hold.
        for (int n = 0; n < 128; ++n) a.emit(INX);
        a.bind(far);
        EXPECT_THROW(a.finish(), std::logic_error);  // 128 bytes ahead
    }
    {
        Assembler a(0x1000);
        const Label far = a.newLabel();
        a.emit(BNE, Relative, far);
        for (int n = 0; n < 127; ++n) a.emit(INX);
        a.bind(far);
        EXPECT_NO_THROW(a.finish());  // 127 is the farthest forward branch
    }
    {
        Assembler a(0x1000);
        a.emit(JMP, Absolute, a.newLabel());
        EXPECT_THROW(a.finish(), std::logic_error);  // never bound
    }
    {
        Assembler a(0x1000);
        EXPECT_THROW(a.emit(LDA, Immediate, 256), std::logic_error);
        const Label l = a.newLabel();
        a.bind(l);
        EXPECT_THROW(a.bind(l), std::logic_error);
    }
}

}  // namespace
}  // namespace vz::c64
