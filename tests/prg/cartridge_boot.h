#pragma once
// A cartridge image in the port of a simulated C64 just switched on: read by
// the reader written apart from the writer, the CPU at the reset vector the
// cartridge shows (ultimax mode, bank 0), the KERNAL's own set-up calls
// skipped (the simulated ROM cannot run them).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "c64_machine.h"
#include "crt_reader.h"
#include "easyflash_cartridge.h"

namespace vz::prgtest {

struct BootedCartridge {
    CrtRead image;
    std::unique_ptr<sim::EasyFlashCartridge> cartridge;
    std::unique_ptr<sim::C64Machine> machine;
};

inline BootedCartridge BootCartridge(const std::vector<std::uint8_t>& crt, const sim::VideoTiming& timing = sim::kPal) {
    BootedCartridge b;
    b.image = ReadCrt(crt);
    EXPECT_EQ(b.image.fault, "");
    b.cartridge = std::make_unique<sim::EasyFlashCartridge>(b.image.banks);
    b.machine = std::make_unique<sim::C64Machine>(timing);
    sim::C64Machine& m = *b.machine;
    m.cartridge = b.cartridge.get();
    m.skippedKernalCalls = {0xFF81, 0xFF84, 0xFF87, 0xFF8A};
    m.cpu.pc = static_cast<std::uint16_t>(m.read(0xFFFC) | (m.read(0xFFFD) << 8));
    return b;
}

}  // namespace vz::prgtest
