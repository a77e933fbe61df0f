// The simulator is the yardstick for the programs, so its own instructions are
// checked against hand-worked results first.
#include <gtest/gtest.h>

#include <vector>

#include "c64_machine.h"

namespace vz::sim {
namespace {

// Runs a code fragment at $C000 ending in RTS; returns the machine.
C64Machine runFragment(const std::vector<std::uint8_t>& code) {
    C64Machine m;
    for (std::size_t n = 0; n < code.size(); ++n) m.poke(static_cast<std::uint16_t>(0xC000 + n), code[n]);
    EXPECT_TRUE(m.sys(0xC000, 100000));
    return m;
}

TEST(Cpu6502, AddAndSubtractSetCarryOverflowAndZero) {
    struct Case {
        std::uint8_t a, m;
        bool carryIn, subtract;
        std::uint8_t result;
        bool c, v, z, n;
    };
    const Case cases[] = {
        {0x50, 0x50, false, false, 0xA0, false, true, false, true},
        {0xFF, 0x01, false, false, 0x00, true, false, true, false},
        {0x01, 0x01, true, false, 0x03, false, false, false, false},
        {0x50, 0xF0, true, true, 0x60, false, false, false, false},  // 0x50 - 0xF0: borrow
        {0x50, 0x30, true, true, 0x20, true, false, false, false},
        {0x80, 0x01, true, true, 0x7F, true, true, false, false},
        {0x05, 0x05, true, true, 0x00, true, false, true, false},
    };
    for (const Case& c : cases) {
        const std::uint8_t op = c.subtract ? 0xE9 : 0x69;
        const C64Machine m = runFragment({static_cast<std::uint8_t>(c.carryIn ? 0x38 : 0x18), 0xA9, c.a, op, c.m,
                                          0x8D, 0x00, 0x03, 0x08, 0x68, 0x8D, 0x01, 0x03, 0x60});
        const std::uint8_t p = m.peek(0x0301);
        EXPECT_EQ(m.peek(0x0300), c.result);
        EXPECT_EQ((p & 0x01) != 0, c.c);
        EXPECT_EQ((p & 0x40) != 0, c.v);
        EXPECT_EQ((p & 0x02) != 0, c.z);
        EXPECT_EQ((p & 0x80) != 0, c.n);
    }
}

TEST(Cpu6502, IndirectIndexedLoopsAndSubroutines) {
    // ($FB),Y copy of 3 bytes from $1234 to $2000 via a subroutine, counting with CPY.
    C64Machine m;
    m.poke(0x1234, 7);
    m.poke(0x1235, 8);
    m.poke(0x1236, 9);
    const std::vector<std::uint8_t> code{
        0xA9, 0x34, 0x85, 0xFB, 0xA9, 0x12, 0x85, 0xFC,  // src = $1234
        0xA9, 0x00, 0x85, 0xFD, 0xA9, 0x20, 0x85, 0xFE,  // dst = $2000
        0x20, 0x14, 0xC0, 0x60,                          // jsr copy; rts
        0xA0, 0x00, 0xB1, 0xFB, 0x91, 0xFD, 0xC8, 0xC0, 0x03, 0xD0, 0xF7, 0x60};
    for (std::size_t n = 0; n < code.size(); ++n) m.poke(static_cast<std::uint16_t>(0xC000 + n), code[n]);
    ASSERT_TRUE(m.sys(0xC000, 100000));
    EXPECT_EQ(m.peek(0x2000), 7);
    EXPECT_EQ(m.peek(0x2001), 8);
    EXPECT_EQ(m.peek(0x2002), 9);
    EXPECT_EQ(m.cpu.y, 3);
    EXPECT_EQ(m.cpu.s, 0xFF);
}

TEST(Cpu6502, RefusesUndocumentedOpcodesAndDecimalMode) {
    C64Machine m;
    m.poke(0xC000, 0x02);  // a jam opcode
    EXPECT_THROW(m.sys(0xC000, 1000), UnsupportedInstruction);
    C64Machine d;
    d.poke(0xC000, 0xF8);
    d.poke(0xC001, 0x69);
    d.poke(0xC002, 0x01);  // SED; ADC #1
    EXPECT_THROW(d.sys(0xC000, 1000), UnsupportedInstruction);
}

TEST(C64Machine, RasterCountsLinesAndLatchesTheCompareLine) {
    C64Machine m;
    // Set compare 251, then spin until the latch shows, reading the line there.
    const std::vector<std::uint8_t> code{0xA9, 0xFB, 0x8D, 0x12, 0xD0,        // compare = 251
                                         0xA9, 0x01, 0x8D, 0x19, 0xD0,        // acknowledge
                                         0xAD, 0x19, 0xD0, 0x29, 0x01, 0xF0, 0xF9,  // wait for latch
                                         0xAD, 0x12, 0xD0, 0x8D, 0x00, 0x03, 0x60};
    for (std::size_t n = 0; n < code.size(); ++n) m.poke(static_cast<std::uint16_t>(0xC000 + n), code[n]);
    ASSERT_TRUE(m.sys(0xC000, 63 * 312 * 2));
    EXPECT_EQ(m.peek(0x0300), 251);
    // BASIC ROM shows through $A000-$BFFF until bit 0 of $01 is cleared.
    m.poke(0xA000, 0x12);
    EXPECT_EQ(m.read(0xA000), kBasicRomByte);
    m.poke(0x0001, 0x36);
    EXPECT_EQ(m.read(0xA000), 0x12);
}

// With the KERNAL in, a raster interrupt comes through the KERNAL's vector
// at $FFFE and its entry at $FF48, which pushes A, X and Y and goes on
// through ($0314): a handler there that ends PLA TAY PLA TAX PLA RTI gives
// the interrupted code its registers back, whatever it left in them.
TEST(C64Machine, TakesARasterInterruptThroughTheKernalsEntry) {
    C64Machine m;
    EXPECT_EQ(m.read(0xFFFE) | (m.read(0xFFFF) << 8), kKernalIrqEntry);
    EXPECT_EQ(m.read(0xFFFC) | (m.read(0xFFFD) << 8), kKernalReset);
    EXPECT_EQ(m.read(0xFFFA) | (m.read(0xFFFB) << 8), kKernalNmiEntry);
    EXPECT_EQ(m.peek(0x0314) | (m.peek(0x0315) << 8), kKernalIrqHandler);
    const std::vector<std::uint8_t> code{
        0x78,                                // C000 SEI
        0xA9, 0x30, 0x8D, 0x14, 0x03,        //      handler $C030 at $0314
        0xA9, 0xC0, 0x8D, 0x15, 0x03,
        0xA9, 0x64, 0x8D, 0x12, 0xD0,        //      compare line 100
        0xA9, 0x01, 0x8D, 0x1A, 0xD0,        //      raster interrupt on
        0xA9, 0x11, 0xA2, 0x22, 0xA0, 0x33,  //      A, X, Y
        0x58,                                //      CLI
        0xC9, 0x11, 0xD0, 0x0B,              // C01C CMP #$11, BNE bad
        0xE0, 0x22, 0xD0, 0x07,              //      CPX #$22, BNE bad
        0xC0, 0x33, 0xD0, 0x03,              //      CPY #$33, BNE bad
        0x4C, 0x1C, 0xC0,                    //      JMP C01C
        0xEE, 0x01, 0xC2,                    // C02B bad: INC $C201
        0x60,                                //      RTS
        0xEA,
        0xEE, 0x00, 0xC2,                    // C030 INC $C200
        0xA9, 0x0F, 0x8D, 0x19, 0xD0,        //      acknowledge
        0xA9, 0x00, 0xAA, 0xA8,              //      A, X, Y cleared
        0x68, 0xA8, 0x68, 0xAA, 0x68, 0x40,  //      PLA TAY PLA TAX PLA RTI
    };
    for (std::size_t n = 0; n < code.size(); ++n) m.poke(static_cast<std::uint16_t>(0xC000 + n), code[n]);
    EXPECT_FALSE(m.sys(0xC000, 3 * 63 * 312));
    EXPECT_EQ(m.interrupts, 3u);
    EXPECT_EQ(m.peek(0xC200), 3);
    EXPECT_EQ(m.peek(0xC201), 0) << "the registers were not given back";
    EXPECT_GE(m.cpu.pc, 0xC01C);
    EXPECT_LT(m.cpu.pc, 0xC02B);
}

}  // namespace
}  // namespace vz::sim
