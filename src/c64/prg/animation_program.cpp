#include "c64/prg/animation_program.h"

#include <optional>
#include <stdexcept>

#include "c64/prg/assembler.h"
#include "c64/prg/memory_map.h"
#include "c64/prg/prg_image.h"
#include "c64/prg/screen_delta.h"

namespace vz::c64 {

using enum Op;
using enum Mode;

namespace {

// Zero-page pointers, in the bytes BASIC and the KERNAL leave to programs.
constexpr int kSource = 0xFB;       // next record byte
constexpr int kDestination = 0xFD;  // write position in the screen being built

struct PlayerCode {
    std::vector<std::uint8_t> bytes;  // code and variables, at CodeStartAddress()
    std::uint16_t tableAddress;       // record address table right after them
};

// The player for `count` pictures. The record table is bound right after the
// code, so the code does not depend on where the records go.
PlayerCode assemblePlayer(int count, int framesPerSecond, CharacterMode mode) {
    Assembler a(CodeStartAddress());
    const SavedState saved = newSavedState(a);
    const Label savedPort = a.newLabel(), accumulator = a.newLabel(), current = a.newLabel(),
                previous = a.newLabel(), back = a.newLabel(), skip = a.newLabel(), length = a.newLabel();
    const Label tableLow = a.newLabel(), tableHigh = a.newLabel();
    const Label nextPicture = a.newLabel(), wrapped = a.newLabel(), tick = a.newLabel(), show = a.newLabel(),
                showFirst = a.newLabel(), leave = a.newLabel();
    const Label unpack = a.newLabel(), waitBorder = a.newLabel(), inBorder = a.newLabel();

    emitDisplaySetup(a, saved, DisplayStyle::of(mode));
    // BASIC ROM out so that records under it can be read; KERNAL and I/O stay.
    a.emit(LDA, ZeroPage, kProcessorPort);
    a.emit(STA, Absolute, savedPort);
    a.emit(AND, Immediate, 0xFE);
    a.emit(STA, ZeroPage, kProcessorPort);
    // Raster compare at the first border line; only its latch is used, no interrupt.
    a.emit(LDA, Immediate, kVerticalBlankLine);
    a.emit(STA, Absolute, kVicRaster);
    a.emit(LDA, Immediate, 0);
    a.emit(STA, Absolute, accumulator);
    a.emit(STA, Absolute, current);
    a.emit(LDA, Immediate, 1);
    a.emit(STA, Absolute, back);
    a.emit(STA, Absolute, kVicIrqLatch);

    // Build the next picture in the hidden screen.
    a.bind(nextPicture);
    a.emit(LDA, Absolute, current);
    a.emit(STA, Absolute, previous);
    a.emit(LDX, Absolute, current);
    a.emit(INX);
    a.emit(CPX, Immediate, count & 0xFF);
    a.emit(BNE, Relative, wrapped);
    a.emit(LDX, Immediate, 0);
    a.bind(wrapped);
    a.emit(STX, Absolute, current);
    a.emit(LDX, Absolute, previous);
    a.emit(JSR, Absolute, unpack);
    a.emit(LDX, Absolute, current);
    a.emit(JSR, Absolute, unpack);

    // Count PAL frames: each one adds the rate; 50 gathered means "show".
    a.bind(tick);
    a.emit(JSR, Absolute, waitBorder);
    a.emit(JSR, Absolute, kKernalGetin);
    a.emit(CMP, Immediate, 0);
    a.emit(BNE, Relative, leave);
    a.emit(LDA, Absolute, accumulator);
    a.emit(CLC);
    a.emit(ADC, Immediate, framesPerSecond);
    a.emit(STA, Absolute, accumulator);
    a.emit(CMP, Immediate, kPalFramesPerSecond);
    a.emit(BCC, Relative, tick);
    a.emit(SBC, Immediate, kPalFramesPerSecond);
    a.emit(STA, Absolute, accumulator);
    // A stale latch (unpacking took longer than a frame) may leave the beam in
    // the picture: wait for the next border rather than tear.
    a.emit(JSR, Absolute, inBorder);
    a.emit(BCS, Relative, show);
    a.emit(JSR, Absolute, waitBorder);
    a.bind(show);
    a.emit(LDA, Absolute, back);
    a.emit(BEQ, Relative, showFirst);
    a.emit(LDA, Immediate, d018For(kSecondScreenAddress, kCharsetAddress));
    a.emit(STA, Absolute, kVicMemory);
    a.emit(LDA, Immediate, 0);
    a.emit(STA, Absolute, back);
    a.emit(JMP, Absolute, nextPicture);
    a.bind(showFirst);
    a.emit(LDA, Immediate, d018For(kScreenAddress, kCharsetAddress));
    a.emit(STA, Absolute, kVicMemory);
    a.emit(LDA, Immediate, 1);
    a.emit(STA, Absolute, back);
    a.emit(JMP, Absolute, nextPicture);

    a.bind(leave);
    a.emit(LDA, Absolute, savedPort);
    a.emit(STA, ZeroPage, kProcessorPort);
    emitDisplayRestore(a, saved);
    a.emit(RTS);

    // Waits for the raster latch of line 251 and acknowledges it.
    a.bind(waitBorder);
    a.emit(LDA, Absolute, kVicIrqLatch);
    a.emit(AND, Immediate, 0x01);
    a.emit(BEQ, Relative, waitBorder);
    a.emit(STA, Absolute, kVicIrqLatch);
    a.emit(RTS);

    // Carry set when the beam is in lines 251-311.
    {
        const Label low = a.newLabel();
        a.bind(inBorder);
        a.emit(LDA, Absolute, kVicControl1);
        a.emit(BPL, Relative, low);
        a.emit(SEC);
        a.emit(RTS);
        a.bind(low);
        a.emit(LDA, Absolute, kVicRaster);
        a.emit(CMP, Immediate, kVerticalBlankLine);
        a.emit(RTS);
    }

    // Unpacks record X into the hidden screen.
    {
        const Label run = a.newLabel(), noCarry1 = a.newLabel(), noCarry2 = a.newLabel(), copy = a.newLabel(),
                    noCarry3 = a.newLabel(), noCarry4 = a.newLabel(), done = a.newLabel();
        a.bind(unpack);
        a.emit(LDA, AbsoluteX, tableLow);
        a.emit(STA, ZeroPage, kSource);
        a.emit(LDA, AbsoluteX, tableHigh);
        a.emit(STA, ZeroPage, kSource + 1);
        a.emit(LDA, Immediate, 0);
        a.emit(STA, ZeroPage, kDestination);
        a.emit(LDA, Absolute, back);  // 0 or 1 -> $28 or $2C
        a.emit(ASL);
        a.emit(ASL);
        a.emit(CLC);
        a.emit(ADC, Immediate, kScreenAddress >> 8);
        a.emit(STA, ZeroPage, kDestination + 1);

        a.bind(run);
        a.emit(LDY, Immediate, 0);
        a.emit(LDA, IndirectY, kSource);
        a.emit(STA, Absolute, skip);
        a.emit(INY);
        a.emit(LDA, IndirectY, kSource);
        a.emit(STA, Absolute, length);
        a.emit(LDA, ZeroPage, kSource);
        a.emit(CLC);
        a.emit(ADC, Immediate, 2);
        a.emit(STA, ZeroPage, kSource);
        a.emit(BCC, Relative, noCarry1);
        a.emit(INC, ZeroPage, kSource + 1);
        a.bind(noCarry1);
        a.emit(LDA, Absolute, skip);
        a.emit(ORA, Absolute, length);
        a.emit(BEQ, Relative, done);
        a.emit(LDA, ZeroPage, kDestination);
        a.emit(CLC);
        a.emit(ADC, Absolute, skip);
        a.emit(STA, ZeroPage, kDestination);
        a.emit(BCC, Relative, noCarry2);
        a.emit(INC, ZeroPage, kDestination + 1);
        a.bind(noCarry2);
        a.emit(LDY, Immediate, 0);
        a.emit(CPY, Absolute, length);
        a.emit(BEQ, Relative, run);
        a.bind(copy);
        a.emit(LDA, IndirectY, kSource);
        a.emit(STA, IndirectY, kDestination);
        a.emit(INY);
        a.emit(CPY, Absolute, length);
        a.emit(BNE, Relative, copy);
        a.emit(TYA);
        a.emit(CLC);
        a.emit(ADC, ZeroPage, kSource);
        a.emit(STA, ZeroPage, kSource);
        a.emit(BCC, Relative, noCarry3);
        a.emit(INC, ZeroPage, kSource + 1);
        a.bind(noCarry3);
        a.emit(TYA);
        a.emit(CLC);
        a.emit(ADC, ZeroPage, kDestination);
        a.emit(STA, ZeroPage, kDestination);
        a.emit(BCC, Relative, noCarry4);
        a.emit(INC, ZeroPage, kDestination + 1);
        a.bind(noCarry4);
        a.emit(JMP, Absolute, run);
        a.bind(done);
        a.emit(RTS);
    }

    emitSavedState(a, saved);
    for (Label l : {savedPort, accumulator, current, previous, back, skip, length}) {
        a.bind(l);
        a.byte(0);
    }
    const std::uint16_t table = a.pc();
    a.bindAt(tableLow, table);
    a.bindAt(tableHigh, static_cast<std::uint16_t>(table + count));
    return {a.finish(), table};
}

// Record addresses: in order below the character set while they fit, then from
// $3000 up to the I/O area. Empty when they do not all fit.
std::optional<std::vector<std::uint16_t>> placeRecords(std::uint32_t lowStart,
                                                       const std::vector<std::vector<std::uint8_t>>& records) {
    std::vector<std::uint16_t> addresses;
    std::uint32_t at = lowStart;
    bool low = true;
    for (const auto& r : records) {
        if (low && at + r.size() > kLowDataEnd) {
            low = false;
            at = kHighDataStart;
        }
        if (!low && at + r.size() > kHighDataEnd) return std::nullopt;
        addresses.push_back(static_cast<std::uint16_t>(at));
        at += static_cast<std::uint32_t>(r.size());
    }
    return addresses;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> LoopRecords(const std::vector<ScreenBytes>& screens) {
    std::vector<std::vector<std::uint8_t>> records;
    const std::size_t n = screens.size();
    for (std::size_t i = 0; i < n; ++i) records.push_back(EncodeScreenDelta(screens[(i + n - 1) % n], screens[i]));
    return records;
}

AnimationProgram BuildAnimationProgram(std::span<const std::uint8_t, 2048> charset,
                                       const std::vector<ScreenBytes>& screens, int framesPerSecond,
                                       CharacterMode mode) {
    if (framesPerSecond < kMinFramesPerSecond || framesPerSecond > kMaxFramesPerSecond)
        throw std::invalid_argument("frame rate must be 1..50");
    if (screens.empty() || screens.size() > 256) throw std::invalid_argument("an animation has 1..256 pictures");

    AnimationProgram result;
    const int count = static_cast<int>(screens.size());
    const PlayerCode player = assemblePlayer(count, framesPerSecond, mode);
    const auto records = LoopRecords(screens);
    const auto addresses = placeRecords(player.tableAddress + 2u * count, records);
    if (!addresses) {
        // The code and its table do not depend on the records beyond their number.
        for (int n = count - 1; n >= 1; --n) {
            const std::vector<ScreenBytes> leading(screens.begin(), screens.begin() + n);
            if (placeRecords(player.tableAddress + 2u * n, LoopRecords(leading))) {
                result.framesThatFit = n;
                break;
            }
        }
        return result;
    }

    std::vector<std::uint8_t> table(2 * count);
    for (int i = 0; i < count; ++i) {
        table[i] = static_cast<std::uint8_t>((*addresses)[i] & 0xFF);
        table[count + i] = static_cast<std::uint8_t>((*addresses)[i] >> 8);
    }
    PrgImage image;
    image.place(kBasicStart, BasicStartLine(CodeStartAddress()));
    image.place(CodeStartAddress(), player.bytes);
    image.place(player.tableAddress, table);
    for (int i = 0; i < count; ++i) image.place((*addresses)[i], records[i]);
    image.place(kCharsetAddress, charset);
    image.place(kScreenAddress, screens.front());
    image.place(kSecondScreenAddress, screens.back());

    result.file = image.fileBytes();
    result.framesThatFit = count;
    result.recordAddress = *addresses;
    result.tableAddress = player.tableAddress;
    return result;
}

}  // namespace vz::c64
