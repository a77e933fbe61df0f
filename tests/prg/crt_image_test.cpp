// EasyFlash images against a reader written apart from the writer, and the
// start code booted in the simulated C64 with the cartridge in its port.
#include <gtest/gtest.h>

#include <string>

#include "c64/export/crt_image.h"
#include "c64/export/easyflash_start.h"
#include "c64/prg/assembler.h"
#include "c64_machine.h"
#include "crt_reader.h"

namespace vz::c64 {
namespace {

std::vector<std::uint8_t> Filled(std::size_t size, int seed) {
    std::vector<std::uint8_t> v(size);
    for (std::size_t n = 0; n < size; ++n) v[n] = static_cast<std::uint8_t>(seed * 7 + n * 13 + (n >> 8));
    return v;
}

TEST(CrtImage, EveryFieldAsTheDescriptionHasIt) {
    std::vector<CartridgeBank> banks(kEasyFlashBanks);
    for (int b = 0; b < kEasyFlashBanks; ++b) banks[b] = {Filled(kCartridgeChipSize, b), Filled(kCartridgeChipSize, b + 100)};
    banks[5].high.clear();    // no packet
    banks[6].low.resize(10);  // filled up with erased flash
    const std::vector<std::uint8_t> image = EasyFlashCrt("MY CLIP", banks);
    EXPECT_EQ(image.size(), 0x40 + 127 * (0x10 + 0x2000));
    const prgtest::CrtRead r = prgtest::ReadCrt(image);
    ASSERT_EQ(r.fault, "");
    EXPECT_EQ(r.version, 0x0100);
    EXPECT_EQ(r.hardware, 32);
    EXPECT_EQ(r.exrom, 1);  // line high: inactive
    EXPECT_EQ(r.game, 0);   // line low: active, so the machine starts in ultimax mode
    EXPECT_EQ(r.name, "MY CLIP");
    ASSERT_EQ(r.chips.size(), 127u);
    for (const auto& c : r.chips) EXPECT_EQ(c.type, 2) << "flash ROM";
    EXPECT_EQ(r.chips[0].address, 0x8000);
    EXPECT_EQ(r.chips[1].address, 0xA000);
    ASSERT_EQ(r.banks.size(), 64u);
    for (int b = 0; b < kEasyFlashBanks; ++b) {
        SCOPED_TRACE(b);
        std::vector<std::uint8_t> low = banks[b].low, high = banks[b].high;
        low.resize(kCartridgeChipSize, 0xFF);
        high.resize(kCartridgeChipSize, 0xFF);
        EXPECT_EQ(r.banks[b][0], low);
        EXPECT_EQ(r.banks[b][1], high);
    }
}

TEST(CrtImage, RefusesWhatAnEasyFlashCannotHold) {
    std::vector<CartridgeBank> tooMany(kEasyFlashBanks + 1);
    EXPECT_THROW(EasyFlashCrt("X", tooMany), std::invalid_argument);
    std::vector<CartridgeBank> bigChip(1);
    bigChip[0].high.resize(kCartridgeChipSize + 1);
    EXPECT_THROW(EasyFlashCrt("X", bigChip), std::invalid_argument);
    EXPECT_THROW(EasyFlashCrt(std::string(33, 'A'), {}), std::invalid_argument);
    EXPECT_THROW(EasyFlashCrt("CAF\xC3\xA9", {}), std::invalid_argument);
    EXPECT_NO_THROW(EasyFlashCrt(std::string(32, 'A'), {}));
}

// A program that notes what it finds and restarts into BASIC: $0400 a mark,
// $0401 what $8000 shows (the low chip of bank 0 in 8K mode), $0402 what
// $A000 shows (BASIC ROM), then the restart. Pattern bytes fill it up to
// `size`, so the copy crosses banks and ends in part of a page.
CartridgeProgram MarkingProgram(std::size_t size) {
    using enum Op;
    using enum Mode;
    Assembler a(0x0801);
    a.store(0x0400, 0x42);
    a.emit(LDA, Absolute, 0x8000);
    a.emit(STA, Absolute, 0x0401);
    a.emit(LDA, Absolute, 0xA000);
    a.emit(STA, Absolute, 0x0402);
    EmitCartridgeRestart(a);
    CartridgeProgram p;
    p.bytes = a.finish();
    const std::vector<std::uint8_t> pattern = Filled(size - p.bytes.size(), 3);
    p.bytes.insert(p.bytes.end(), pattern.begin(), pattern.end());
    return p;
}

TEST(CrtImage, BootsCopiesTheProgramAndRestartsWithTheCartridgeOff) {
    for (std::size_t size : {std::size_t{40}, std::size_t{20'000}, std::size_t{0xE000}}) {
        SCOPED_TRACE(size);
        const CartridgeProgram program = MarkingProgram(size);
        const std::vector<CartridgeBank> banks = EasyFlashStartBanks(program);
        EXPECT_EQ(banks.size(), (size + 0x1FFF) / 0x2000);
        const prgtest::CrtRead r = prgtest::ReadCrt(EasyFlashCrt("BOOT", banks));
        ASSERT_EQ(r.fault, "");

        sim::EasyFlashCartridge cart(r.banks);
        sim::C64Machine m;
        m.cartridge = &cart;
        m.skippedKernalCalls = {0xFF81, 0xFF84, 0xFF87, 0xFF8A};
        m.cpu.pc = static_cast<std::uint16_t>(m.read(0xFFFC) | (m.read(0xFFFD) << 8));
        ASSERT_GE(m.cpu.pc, 0xE000) << "the reset vector comes from bank 0's high chip";
        // The restart ends in the KERNAL's reset, which the simulated ROM cannot run.
        try {
            m.run(20'000'000);
            FAIL() << "the program did not restart";
        } catch (const sim::UnsupportedInstruction& e) {
            EXPECT_EQ(std::string(e.what()), "call into KERNAL ROM at " + std::to_string(sim::kKernalReset));
        }
        EXPECT_EQ(cart.control, 0x04) << "cartridge off";
        EXPECT_EQ(cart.bank, 0);
        EXPECT_EQ(m.peekRam(0x0001), 0x37);
        EXPECT_EQ(m.peekRam(0x0400), 0x42);
        EXPECT_EQ(m.peekRam(0x0401), program.bytes[0]);
        EXPECT_EQ(m.peekRam(0x0402), sim::kBasicRomByte);
        for (std::size_t n = 0; n < program.bytes.size(); ++n)
            ASSERT_EQ(m.peekRam(static_cast<std::uint16_t>(0x0801 + n)), program.bytes[n]) << n;
        EXPECT_EQ(m.peekRam(static_cast<std::uint16_t>(0x0801 + size)), 0) << "nothing copied past the end";
    }
}

TEST(CrtImage, RefusesAProgramOutsideRam) {
    CartridgeProgram p;
    p.loadAddress = 0x01FF;
    p.bytes = {0x60};
    EXPECT_THROW(EasyFlashStartBanks(p), std::invalid_argument);
    p.loadAddress = 0xFFFF;
    p.bytes = {0x60, 0x60};
    EXPECT_THROW(EasyFlashStartBanks(p), std::invalid_argument);
    p.bytes.clear();
    EXPECT_THROW(EasyFlashStartBanks(p), std::invalid_argument);
}

}  // namespace
}  // namespace vz::c64
