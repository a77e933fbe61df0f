/*
 * Generates two pieces of 6502 code and cuts the program into 8 KiB low chips. The loader is
 * assembled first, because the start code carries it as data and copies it to
 * kEasyFlashLoaderAddress, the address it was assembled for. EasyFlashStartBanks checks the
 * program and the loader's size before the start code is built around them.
 */
#include "c64/export/easyflash_start.h"

#include "c64/prg/memory_map.h"

#include <stdexcept>
#include <string>

namespace vz::c64 {

namespace {

using enum Op;
using enum Mode;

constexpr std::uint16_t kStartCodeAddress = 0xE000;  // bank 0's high chip in ultimax mode
// Leaves the loader $1C0 - $110 = 176 bytes, which also keeps its length within the one-byte
// counter of the start code's copy loop.
constexpr std::size_t kLoaderEnd = 0x01C0;  // the stack's 64 bytes above are room enough for the KERNAL calls
constexpr int kSource = 0xFB, kDestination = 0xFD;  // zero-page pointers of the copy
constexpr std::uint8_t kKernalAndIo = 0x37;
constexpr std::uint8_t kRomsWithoutIo = 0x33;  // writes to $D000-$DFFF reach the RAM there
constexpr std::uint8_t kPortDirections = 0x2F;
// The KERNAL's own reset steps, by their jump-table entries.
constexpr int kIoInit = 0xFF84, kRamTest = 0xFF87, kRestoreVectors = 0xFF8A, kScreenInit = 0xFF81;

// The loader, run at kEasyFlashLoaderAddress: copies `pages` whole pages and
// `rest` bytes from $8000 of bank 0 on to the program's address.
std::vector<std::uint8_t> Loader(const CartridgeProgram& p) {
    Assembler a(kEasyFlashLoaderAddress);
    a.store(kEasyFlashControl, static_cast<int>(EasyFlashMode::Rom16K));  // KERNAL in, start code out
    if (p.initialiseKernal)
        for (int call : {kIoInit, kRamTest, kRestoreVectors, kScreenInit}) a.emit(JSR, Absolute, call);
    // Set only after the KERNAL calls, since the RAM test clears the zero page these pointers lie
    // in.
    a.setPointer(kSource, kCartridgeLowAddress);
    a.setPointer(kDestination, p.loadAddress);
    const Label bank = a.newLabel(), pagesLeft = a.newLabel(), page = a.newLabel(), sameBank = a.newLabel(),
                rest = a.newLabel(), done = a.newLabel(), copyPages = a.newLabel(), selectBank = a.newLabel();
    // $2345 bytes make 35 pages and a rest of 69. The largest program, $FE00 bytes from $0200,
    // makes 254 pages, so the count fits in a byte.
    const int pages = static_cast<int>(p.bytes.size() / 256), restBytes = static_cast<int>(p.bytes.size() % 256);
    a.emit(JSR, Absolute, selectBank);
    // A program under 256 bytes skips the page loop, where DEC would turn a count of 0 into 255.
    a.emit(LDA, Absolute, pagesLeft);
    a.emit(BEQ, Relative, done);
    a.bind(copyPages);
    a.emit(LDY, Immediate, 0);
    // One byte through the two pointers, Y counting.
    const auto copyByte = [&] {
        a.emit(LDA, IndirectY, kSource);
        a.emit(STA, IndirectY, kDestination);
        a.emit(INY);
    };
    a.bind(page);
    copyByte();
    // INY leaves the zero flag set when Y wraps, so the loop ends after 256 bytes.
    a.emit(BNE, Relative, page);
    a.emit(INC, ZeroPage, kDestination + 1);
    a.emit(INC, ZeroPage, kSource + 1);
    a.emit(LDA, ZeroPage, kSource + 1);
    // The source starts page-aligned, so its high byte reaches $A0 exactly at the end of a chip;
    // it then goes back to $80 in the next bank. A program of exactly $2000 bytes still selects
    // bank 1 here, but nothing is read from it.
    a.emit(CMP, Immediate, (kCartridgeLowAddress + kCartridgeChipSize) >> 8);
    a.emit(BNE, Relative, sameBank);
    a.store(kSource + 1, kCartridgeLowAddress >> 8);
    a.emit(INC, Absolute, bank);
    a.emit(JSR, Absolute, selectBank);
    a.bind(sameBank);
    a.emit(DEC, Absolute, pagesLeft);
    a.emit(BNE, Relative, copyPages);
    a.bind(done);
    // Both pointers already stand just past the last whole page, so only Y has to count, up to
    // 1..255.
    if (restBytes > 0) {
        a.emit(LDY, Immediate, 0);
        a.bind(rest);
        copyByte();
        a.emit(CPY, Immediate, restBytes);
        a.emit(BNE, Relative, rest);
    }
    // The I/O area has to be back before the next two stores, as both registers lie in it.
    a.store(kProcessorPort, kKernalAndIo);
    a.store(kEasyFlashBankRegister, 0);
    a.store(kEasyFlashControl, static_cast<int>(p.mode));
    a.emit(JMP, Absolute, p.entry);
    // The bank register is I/O: banked in for the write, out again for the copy.
    a.bind(selectBank);
    a.store(kProcessorPort, kKernalAndIo);
    a.copy(bank, kEasyFlashBankRegister);
    a.store(kProcessorPort, kRomsWithoutIo);
    a.emit(RTS);
    // The two variables are part of the loader's bytes, so copying the loader to RAM also sets
    // their start values.
    a.bind(bank);
    a.byte(0);
    a.bind(pagesLeft);
    a.byte(static_cast<std::uint8_t>(pages));
    return a.finish();
}

std::vector<std::uint8_t> StartCode(const std::vector<std::uint8_t>& loader) {
    Assembler a(kStartCodeAddress);
    const Label reset = a.newLabel(), image = a.newLabel(), copy = a.newLabel(), ignore = a.newLabel();
    a.bind(reset);
    a.emit(SEI);
    a.emit(LDX, Immediate, 0xFF);
    a.emit(TXS);
    a.emit(CLD);
    a.store(0x0000, kPortDirections);
    a.store(kProcessorPort, kKernalAndIo);
    // Copies from the last byte down to the first: X runs from the size to 1, and both base
    // addresses are one lower to match. The loader must not be empty, or X would wrap and copy 256
    // bytes.
    a.emit(LDX, Immediate, static_cast<int>(loader.size()));
    a.bind(copy);
    a.emit(LDA, AbsoluteX, image, -1);
    a.emit(STA, AbsoluteX, kEasyFlashLoaderAddress - 1);
    a.emit(DEX);
    a.emit(BNE, Relative, copy);
    a.emit(JMP, Absolute, kEasyFlashLoaderAddress);
    a.bind(ignore);
    a.emit(RTI);
    a.bind(image);
    a.bytes(loader);
    std::vector<std::uint8_t> code = a.finish();
    // Filled to the whole chip first, because the vectors go into its last bytes: $FFFA lies at
    // offset $1FFA.
    code.resize(kCartridgeChipSize, kErasedFlash);
    const auto put = [&](std::uint16_t vector, std::uint16_t target) {
        code[vector - kStartCodeAddress] = static_cast<std::uint8_t>(target);
        code[vector - kStartCodeAddress + 1] = static_cast<std::uint8_t>(target >> 8);
    };
    put(kNmiVector, a.address(ignore));
    put(kNmiVector + 2, a.address(reset));
    put(kNmiVector + 4, a.address(ignore));
    return code;
}

}  // namespace

std::vector<CartridgeBank> EasyFlashStartBanks(const CartridgeProgram& p) {
    // The sum is taken in size_t, so it cannot wrap at 16 bits. From $0801 up to 63,487 bytes fit.
    if (p.loadAddress < kEasyFlashFirstProgramAddress || p.bytes.empty() || p.loadAddress + p.bytes.size() > 0x10000)
        throw std::invalid_argument("a cartridge program must lie within $0200-$FFFF");
    const std::vector<std::uint8_t> loader = Loader(p);
    if (kEasyFlashLoaderAddress + loader.size() > kLoaderEnd)
        throw std::logic_error("the cartridge loader outgrew its room in the stack page");
    // Rounded up: 8,193 bytes take two banks. The program is not empty, so bank 0 exists for the
    // start code.
    std::vector<CartridgeBank> banks((p.bytes.size() + kCartridgeChipSize - 1) / kCartridgeChipSize);
    for (std::size_t b = 0; b < banks.size(); ++b) {
        const std::size_t from = b * kCartridgeChipSize;
        const std::size_t to = std::min(p.bytes.size(), from + kCartridgeChipSize);
        banks[b].low.assign(p.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                            p.bytes.begin() + static_cast<std::ptrdiff_t>(to));
    }
    banks[0].high = StartCode(loader);
    return banks;
}

// The port is set before the control register, which needs I/O in, and before the jump, which
// reads the reset vector from the KERNAL ROM. The code must not run from the cartridge's window,
// which disappears at the control write.
void EmitCartridgeRestart(Assembler& a) {
    a.emit(SEI);
    a.store(0x0000, kPortDirections);
    a.store(kProcessorPort, kKernalAndIo);
    a.store(kEasyFlashControl, static_cast<int>(EasyFlashMode::Off));
    a.emit(JMP, Indirect, 0xFFFC);
}

}  // namespace vz::c64
