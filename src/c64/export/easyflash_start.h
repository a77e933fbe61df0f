#pragma once
// How a program starts from an EasyFlash and how it leaves it.
//
// At power-on the cartridge sits in ultimax mode with bank 0 in: the CPU takes
// its reset vector from the high chip of bank 0 at $FFFC. The start code there
// sets up the CPU, copies a loader to the stack page and runs it from RAM
// (the loader switches the cartridge out of ultimax, which would pull the
// start code away): it lets the KERNAL set up the machine as its own reset
// would (I/O, RAM, vectors, screen), copies the program from the low chips of
// banks 0, 1, ... into RAM, puts the cartridge in the mode the program asks
// for with bank 0 in, and jumps to the program with interrupts off.
#include <cstdint>
#include <vector>

#include "c64/export/crt_image.h"
#include "c64/prg/assembler.h"

namespace vz::c64 {

inline constexpr std::uint16_t kEasyFlashBankRegister = 0xDE00;
inline constexpr std::uint16_t kEasyFlashControl = 0xDE02;
// What the control register's value shows at $8000-$BFFF and $E000-$FFFF.
enum class EasyFlashMode : std::uint8_t {
    Off = 0x04,      // no cartridge: RAM, BASIC and KERNAL as without one
    Ultimax = 0x05,  // low chip at $8000, high chip at $E000
    Rom8K = 0x06,    // low chip at $8000
    Rom16K = 0x07,   // low chip at $8000, high chip at $A000
};

inline constexpr std::uint16_t kEasyFlashLoaderAddress = 0x0110;  // above what the KERNAL's RAM test clears
inline constexpr std::uint16_t kEasyFlashFirstProgramAddress = 0x0200;  // below: zero page and the loader

struct CartridgeProgram {
    std::uint16_t loadAddress = 0x0801;  // $0200 or above; the bytes must end by $FFFF
    std::vector<std::uint8_t> bytes;     // up to 8 KiB per bank from bank 0 on
    std::uint16_t entry = 0x0801;
    EasyFlashMode mode = EasyFlashMode::Rom8K;
    bool initialiseKernal = true;
};

// The banks that start the program: bank 0's high chip holds the start code,
// the low chips of banks 0.. the program. The high chips of the other banks,
// and the banks after these, are the caller's. Throws std::invalid_argument
// when the program does not fit in RAM from $0200.
std::vector<CartridgeBank> EasyFlashStartBanks(const CartridgeProgram& program);

// Restarts into BASIC with the cartridge off: KERNAL and I/O in, control
// register $04, then the KERNAL's reset. For a program's RAM code.
void EmitCartridgeRestart(Assembler& a);

}  // namespace vz::c64
