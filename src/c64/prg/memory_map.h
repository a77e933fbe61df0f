#pragma once
// Where the tool's C64 programs put things. Everything sits in VIC bank 0
// ($0000-$3FFF), so the character set and screens are seen without copying.
#include <cstdint>

namespace vz::c64 {

inline constexpr std::uint16_t kBasicStart = 0x0801;  // load address of every program
inline constexpr std::uint16_t kCharsetAddress = 0x2000;
inline constexpr std::uint16_t kScreenAddress = 0x2800;       // the viewer's screen, the player's first
inline constexpr std::uint16_t kSecondScreenAddress = 0x2C00;  // the player's second screen
inline constexpr std::uint16_t kViewerColoursAddress = 0x2C00;  // the viewer's colour RAM, copied at start
inline constexpr std::uint16_t kColourRam = 0xD800;
inline constexpr int kCharsetSize = 2048;
inline constexpr int kScreenSize = 1000;

// $D018 values: screen in bits 7-4 (1 KB units), character set in bits 3-1 (2 KB units).
constexpr std::uint8_t d018For(std::uint16_t screen, std::uint16_t charset) {
    return static_cast<std::uint8_t>(((screen / 0x400) << 4) | ((charset / 0x800) << 1));
}
static_assert(d018For(kScreenAddress, kCharsetAddress) == 0xA8);
static_assert(d018For(kSecondScreenAddress, kCharsetAddress) == 0xB8);

// The player's compressed pictures: below the character set after the code,
// and from $3000 to the start of the I/O area (BASIC and KERNAL ROM banked out
// while playing).
inline constexpr std::uint16_t kLowDataEnd = kCharsetAddress;
inline constexpr std::uint16_t kHighDataStart = 0x3000;
inline constexpr std::uint32_t kHighDataEnd = 0xD000;

// What the player builds at start in the RAM under the KERNAL ROM: its
// unrolled copy and the copy's entry points by run code (low, high bytes).
inline constexpr std::uint16_t kCopyCodeAddress = 0xE000;
inline constexpr std::uint16_t kCopyEntryLow = 0xE500;
inline constexpr std::uint16_t kCopyEntryHigh = 0xE600;
// Records that find no room below: the RAM under the I/O area, then under the
// KERNAL above the copy code, up to the vectors. The KERNAL's LOAD cannot
// reach them (it would write $D000-$DFFF into the I/O chips), so these records
// and those from $3000 up travel packed in the file, and the player unpacks
// them at start. The player reads the RAM under the I/O area with all ROM and
// I/O banked out ($01 = $34), only while it unpacks a picture.
inline constexpr std::uint16_t kIoDataStart = 0xD000;
inline constexpr std::uint32_t kIoDataEnd = 0xE000;
inline constexpr std::uint16_t kTopDataStart = 0xE700;
inline constexpr std::uint32_t kTopDataEnd = 0xFFFA;
inline constexpr int kStreamMatchPointer = 0x22;  // zero page, while unpacking at start
inline constexpr std::uint16_t kNmiVector = 0xFFFA;  // RAM vectors while the KERNAL is out
inline constexpr std::uint16_t kIrqVector = 0xFFFE;

// VIC-II and system registers the programs touch.
inline constexpr std::uint16_t kVicControl1 = 0xD011;  // bit 7: raster bit 8 / compare bit 8
inline constexpr std::uint16_t kVicRaster = 0xD012;
inline constexpr std::uint16_t kVicControl2 = 0xD016;  // bit 4: multicolour
inline constexpr std::uint16_t kVicMemory = 0xD018;
inline constexpr std::uint16_t kVicIrqLatch = 0xD019;  // bit 0: raster compare reached
inline constexpr std::uint16_t kVicIrqEnable = 0xD01A;
inline constexpr std::uint16_t kBorderColour = 0xD020;
inline constexpr std::uint16_t kBackground0 = 0xD021;
inline constexpr std::uint16_t kBackground1 = 0xD022;
inline constexpr std::uint16_t kBackground2 = 0xD023;
inline constexpr std::uint16_t kCia1PortA = 0xDC00;  // keyboard columns (driven low to scan)
inline constexpr std::uint16_t kCia1PortB = 0xDC01;  // keyboard rows (low: key down)
inline constexpr std::uint16_t kCia1Interrupts = 0xDC0D;
inline constexpr std::uint16_t kCia2PortA = 0xDD00;  // bits 1-0: VIC bank, inverted
inline constexpr std::uint16_t kCia2DirectionA = 0xDD02;
inline constexpr std::uint16_t kProcessorPort = 0x0001;  // bit 0 clear: BASIC ROM out
inline constexpr std::uint8_t kAllRamWithIo = 0x35;       // BASIC and KERNAL out, I/O in
inline constexpr std::uint8_t kAllRam = 0x34;             // and I/O out too
inline constexpr std::uint16_t kKeyboardBufferCount = 0x00C6;
inline constexpr std::uint16_t kKernalGetin = 0xFFE4;
inline constexpr std::uint16_t kKernalChrout = 0xFFD2;

// C64 colour numbers of the grey levels.
inline constexpr int kBlack = 0, kWhite = 1, kDarkGrey = 11, kGrey = 12, kLightGrey = 15;
inline constexpr std::uint8_t kColourRamMulticolourBlack = 8;  // bit 3 = multicolour, colour 0 for "11"

// First raster line of the lower border on PAL: switching $D018 from here on
// (and through lines 256-311, then up to line 50 of the top border) cannot
// tear the picture; the first character row is fetched on line 51.
inline constexpr int kVerticalBlankLine = 251;
inline constexpr int kFirstDisplayLine = 51;

}  // namespace vz::c64
