#include "c64/prg/animation_program.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <stdexcept>

#include "c64/export/easyflash_start.h"
#include "c64/prg/assembler.h"
#include "c64/prg/cartridge_records.h"
#include "c64/prg/clip_dictionary.h"
#include "c64/prg/memory_map.h"
#include "c64/prg/prg_image.h"
#include "c64/prg/program_layout.h"
#include "c64/prg/screen_delta.h"
#include "c64/prg/stream_pack.h"
#include "c64/prg/tune_code.h"

namespace vz::c64 {

using enum Op;
using enum Mode;

namespace {

// Zero-page pointers, in the bytes BASIC and the KERNAL leave to programs.
constexpr int kSource = 0xFB;       // the current run's first byte
constexpr int kDestination = 0xFD;  // two bytes before the current run's first screen byte

// One unit of the unrolled copy: LDA (source),Y / STA (destination),Y / DEY.
constexpr std::array<std::uint8_t, 5> kCopyUnit{0xB1, kSource, 0x91, kDestination, 0x88};
constexpr int kHighestCode = kMaxRunLiterals + 1;

// Cycles of the unpack loop below, worst case (every page crossing and carry).
constexpr int kRunCycles = 84;        // header, entry point, both pointers moved on
constexpr int kCopyRunCycles = 140;   // the same with the copy address and back
constexpr int kLiteralCycles = 14;    // one copy unit
constexpr int kRecordEndCycles = 18;  // the end code and the return
// What a frame leaves the main loop: its cycles (PAL 63 x 312, NTSC 65 x
// 263) less 25 bad lines of 40 stolen cycles, less the interrupt; and each
// picture's bookkeeping.
constexpr int cyclesPerFrameLeft(const VideoStandard& v) { return v.cyclesPerLine * v.linesPerFrame - 25 * 40 - 180; }
constexpr int kPictureOverhead = 400;
constexpr int kSecondSetOverhead = 200;
// With entry points, what a frame keeps for the developer's own interrupt
// and vz_next_frame's bookkeeping besides the picture it builds.
constexpr int kHostInterruptCycles = 1500;  // its records' pointers and its $D018 value
// From the start of line 251 to the first colour byte the interrupt writes.
constexpr int kColourStartCycles = 220;
// On a cartridge the player unpacks each record straight from the ROM
// window, interrupts on. The cartridge's ROM shows only with the KERNAL's, so
// an interrupt then comes through the KERNAL's entry ($FF48: the registers
// pushed, the BRK test, JMP ($0314)), which a frame's interrupt may take
// once (counted with the CPU's own seven); each record costs its bank and
// the ROMs switched in and out.
constexpr int kKernalIrqEntryCycles = 7 + 29;
constexpr int kRomRecordCycles = 40;
// The interrupt that writes colours comes while the main loop waits with
// the ROMs out, through the RAM vector: its colour writes start later than
// the .prg's by the pushes of X and Y and the ROMs switched in, less the
// pushes around the switch, which it does without.
constexpr int kCartridgeColourDelay = 5;
constexpr std::uint8_t kRomsAndIo = 0x37;      // the cartridge's ROM shows with the KERNAL's
constexpr std::uint16_t kKernalIrqVector = 0x0314;  // where the KERNAL's IRQ entry goes on
constexpr std::uint16_t kKernalNmiVector = 0x0318;  // and its NMI entry

// The records stay in the cartridge's ROM. The tables (three bytes a
// record: address in the window, bank) lie past the screens, then the
// unrolled copy, which may not sit under the KERNAL while the ROMs are in.
struct CartridgeSource {
    std::uint16_t tables = 0;
    int firstBank = 0;  // the program fills the low chips of the banks before
};

// Where the unrolled copy and its entry points by run code (low, high bytes) lie.
struct CopyCode {
    std::uint16_t code = kCopyCodeAddress, entryLow = kCopyEntryLow, entryHigh = kCopyEntryHigh;
};
// Its size: one unit for each code from the highest down to 2, and a JMP.
constexpr int kCopyCodeSize = static_cast<int>(kCopyUnit.size()) * (kHighestCode - 1) + 3;

// Where the records lie that restore the screens at a second start, for
// each set: picture 0 whole, and a record that turns it into picture 1. The
// second start writes picture 0 into both buffers and picture 1 into buffer
// 1: building picture 1 there then gives picture 1, as it does from the last.
using RestoreRecords = std::array<std::array<std::uint16_t, 2>, 2>;

// Where the character sets and the two screen buffers lie, and the records
// around them.
struct Layout {
    int sets = 1;
    std::array<std::uint16_t, 2> charset{kCharsetAddress, 0};
    std::array<std::array<std::uint16_t, 2>, 2> screen{{{kScreenAddress, 0}, {kSecondScreenAddress, 0}}};  // [buffer][set]
    std::uint32_t lowDataEnd = kLowDataEnd, highDataStart = kHighDataStart;
    ProgramLayout asked;  // bank, load address
    bool entryPoints = false;  // each picture built within the frame vz_next_frame shows the one before in
    std::uint16_t codeStart = CodeStartAddress();
    const ProgramTune* tune = nullptr;  // music, whose memory the records keep out of
    std::optional<CartridgeSource> cartridge;
    CopyCode copy;

    std::uint8_t d018(int buffer, int set) const { return D018Of(screen[buffer][set], charset[set]); }
    std::vector<Part> parts() const {
        static constexpr const char* kScreenNames[2][2] = {{"screen 0", "screen 0 of the second set"},
                                                           {"screen 1", "screen 1 of the second set"}};
        std::vector<Part> out;
        for (int set = 0; set < sets; ++set)
            out.push_back({set == 0 ? "the character set" : "the second character set", charset[set], kCharsetSize,
                           0x800, true});
        for (int buffer = 0; buffer < 2; ++buffer)
            for (int set = 0; set < sets; ++set)
                out.push_back({kScreenNames[buffer][set], screen[buffer][set], kScreenSize, 0x400, true});
        return out;
    }
};

// One set: the set, then screens 0 and 1 ($2000-$2FE7 by default). Two
// sets: both sets, then the four screens ($2000-$3FE7); the records lie
// below and above them.
Layout layoutOf(const ProgramLayout& asked, bool interlaced) {
    Layout l;
    l.asked = asked;
    l.codeStart = CodeStartOf(asked);
    l.sets = interlaced ? 2 : 1;
    const std::uint16_t charset = CharsetOf(asked, kCharsetAddress),
                        screen = ScreenOf(asked, interlaced ? 0x3000 : kScreenAddress);
    const auto at = [](std::uint16_t from, int by) { return static_cast<std::uint16_t>(from + by); };
    l.charset = {charset, interlaced ? at(charset, 0x800) : std::uint16_t{0}};
    if (interlaced)
        l.screen = {{{screen, at(screen, 0x800)}, {at(screen, 0x400), at(screen, 0xC00)}}};
    else
        l.screen = {{{screen, 0}, {at(screen, 0x400), 0}}};
    std::uint32_t low = 0x10000, high = 0;
    for (const Part& p : l.parts()) {
        low = std::min<std::uint32_t>(low, p.address);
        high = std::max<std::uint32_t>(high, p.address + static_cast<std::uint32_t>(p.size));
    }
    l.lowDataEnd = low;
    l.highDataStart = (high + 0x3FF) & ~0x3FFu;
    return l;
}

// The player for `count` pictures. The tables are bound right after the code,
// so the code does not depend on where the records go.
class PlayerAssembler {
public:
    // packedAt: where the packed records start in the file, 0 for none.
    // restoreAt: the records that write picture 0 and the last whole into
    // screens 0 and 1 (0 while only the code's size matters).
    PlayerAssembler(const Layout& layout, int count, int framesPerSecond, bool once, bool entryPoints,
                    CharacterMode mode, const SharedColours& shared, bool colours, int recordStep,
                    std::uint16_t packedAt, RestoreRecords restoreAt)
        : layout_(layout), count_(count), fps_(framesPerSecond), once_(once), entryPoints_(entryPoints), mode_(mode),
          shared_(shared), colours_(colours), recordStep_(recordStep), packedAt_(packedAt), restoreAt_(restoreAt) {}

    // tableAddress: where the tables go, 0 for right after the code (then set).
    std::vector<std::uint8_t> assemble(std::uint16_t& tableAddress);
    Listing listing() const { return a_.listing(); }
    std::uint16_t initAddress() const { return entryPoints_ ? a_.address(init_) : 0; }
    std::uint16_t nextFrameAddress() const { return entryPoints_ ? a_.address(nextFrame_) : 0; }

private:
    void emitStart();
    void emitCopyCodeBuilder();
    void emitMainLoop();
    void emitBuildNext(bool subroutine);
    void emitCount(Label counted);
    void emitStreams();
    void emitDisplay();
    void emitVariableStart();
    void emitEntryPoints();
    void emitLeave();
    void emitInterrupt();
    void emitSwitch();
    void emitBorderTest();
    void emitUnpack();
    void emitStreamUnpack();
    void emitStreamDestinationStep(Label next);
    void emitScreenRestore();
    void emitKeyTest(Label pressed);
    void emitHiddenScreenPointer(int set);
    void emitShowPhase();
    void emitStandardMeasure();
    void emitVariables(std::uint16_t& tableAddress);
    void emitRomRecord(Label bank);
    bool interlaced() const { return layout_.sets == 2; }

    Layout layout_;
    int count_, fps_;
    bool once_;  // the last picture stays until a key
    bool entryPoints_;  // vz_init and vz_next_frame for a program of the developer's own
    CharacterMode mode_;
    SharedColours shared_;
    bool colours_;
    int recordStep_;
    std::uint16_t packedAt_;
    RestoreRecords restoreAt_;
    Assembler a_{layout_.codeStart};
    SavedState saved_ = newSavedState(a_, layout_.asked.vicBank);
    Label savedPort_ = a_.newLabel(), savedColumns_ = a_.newLabel(), accumulator_ = a_.newLabel(),
          owed_ = a_.newLabel(), ready_ = a_.newLabel(), nextD018_ = a_.newLabel(), back_ = a_.newLabel(),
          current_ = a_.newLabel(), previous_ = a_.newLabel(), recordLowSaved_ = a_.newLabel(),
          recordHighSaved_ = a_.newLabel(), started_ = a_.newLabel(), keyUp_ = a_.newLabel(),
          keyPressed_ = a_.newLabel();
    std::array<Label, 2> recordLow_{a_.newLabel(), a_.newLabel()}, recordHigh_{a_.newLabel(), a_.newLabel()};
    Label colourLow_ = a_.newLabel(), colourHigh_ = a_.newLabel(), firstColours_ = a_.newLabel();
    // Two sets: the phase (which set shows this frame), the shown buffer's
    // $D018 values for each set, the hidden one's for the second set.
    // The frames counted in 1/256: the sum so far (the whole part in
    // `accumulator`) and the frame rate measured at start.
    Label accumulatorLow_ = a_.newLabel(), rateLow_ = a_.newLabel(), rateHigh_ = a_.newLabel();
    Label init_ = a_.newLabel(), nextFrame_ = a_.newLabel(), build_ = a_.newLabel();
    Label phase_ = a_.newLabel(), showPhase_ = a_.newLabel(), nextSecondD018_ = a_.newLabel();
    std::array<Label, 2> shownD018_{a_.newLabel(), a_.newLabel()};
    Label mainLoop_ = a_.newLabel(), unpack_ = a_.newLabel(), afterCopy_ = a_.newLabel(), copyJump_ = a_.newLabel();
    Label packed_ = a_.newLabel(), streamUnpack_ = a_.newLabel(), noStreams_ = a_.newLabel();
    Label interrupt_ = a_.newLabel(), nmi_ = a_.newLabel(), switch_ = a_.newLabel(), inBorder_ = a_.newLabel(),
          leave_ = a_.newLabel();
    // On a cartridge: the interrupt's entry after the KERNAL's, each list's bank table.
    Label kernalEntry_ = a_.newLabel(), colourBank_ = a_.newLabel();
    std::array<Label, 2> recordBank_{a_.newLabel(), a_.newLabel()};
};

std::vector<std::uint8_t> PlayerAssembler::assemble(std::uint16_t& tableAddress) {
    // Names for the source (c64/export/player_source.h); the bytes do not see them.
    const std::pair<Label, const char*> named[] = {
        {mainLoop_, "vz_main_loop"}, {leave_, "vz_leave"}, {interrupt_, "vz_interrupt"}, {switch_, "vz_switch"},
        {unpack_, "vz_unpack_record"}, {streamUnpack_, "vz_unpack_stream"}, {current_, "vz_current"},
        {back_, "vz_hidden_buffer"}, {owed_, "vz_owed"}, {ready_, "vz_ready"}, {accumulator_, "vz_frames_counted"},
        {recordLow_[0], "vz_records_lo"}, {recordHigh_[0], "vz_records_hi"}};
    for (const auto& [label, name] : named) a_.name(label, name);
    emitStart();
    emitMainLoop();
    emitLeave();
    emitInterrupt();
    emitSwitch();
    emitBorderTest();
    emitUnpack();
    emitStreamUnpack();
    if (entryPoints_) emitEntryPoints();
    emitVariables(tableAddress);
    return a_.finish();
}

void PlayerAssembler::emitStart() {
    a_.emit(SEI);
    // The KERNAL's timer interrupt off (a pending one read away), both ROMs
    // out: records lie under BASIC, the copy code under the KERNAL.
    a_.store(kCia1Interrupts, 0x7F);
    a_.emit(LDA, Absolute, kCia1Interrupts);
    a_.copy(kProcessorPort, savedPort_);
    a_.copy(kCia1PortA, savedColumns_);
    a_.store(kProcessorPort, kAllRamWithIo);
    emitCopyCodeBuilder();
    // Started again (RUN after a key ended the show): the screens hold
    // whatever pictures were left, and the packed records are unpacked over
    // their stream already.
    // (A cartridge copies the program afresh at every start.)
    const Label fresh = a_.newLabel(), unpacked = a_.newLabel(), noKey = a_.newLabel();
    if (!layout_.cartridge) {
        a_.emit(LDA, Absolute, started_);
        a_.emit(BEQ, Relative, fresh);
        emitScreenRestore();
    }
    a_.bind(fresh);
    // With colours, colour RAM of picture 0 is in place before it shows.
    emitDisplay();
    const Label unpack = a_.newLabel();
    if (!layout_.cartridge) {
        a_.emit(LDA, Absolute, started_);
        a_.emit(BEQ, Relative, unpack);
        a_.emit(JMP, Absolute, unpacked);
    }
    a_.bind(unpack);
    // The packed records: those under the KERNAL, under the I/O area (written
    // with it banked out), then those from $3000, whose stream ends at $CFFF
    // so that the output never overtakes it. A key that goes down meanwhile
    // ends the program once they are unpacked.
    for (Label l : {keyUp_, keyPressed_}) a_.store(l, 0);
    a_.store(kCia1PortA, 0x00);
    const Label held = a_.newLabel();
    a_.emit(LDA, Absolute, kCia1PortB);
    a_.emit(CMP, Immediate, 0xFF);
    a_.emit(BNE, Relative, held);
    a_.emit(STA, Absolute, keyUp_);
    a_.bind(held);
    emitStreams();
    a_.store(started_, 1);
    a_.emit(LDA, Absolute, keyPressed_);
    a_.emit(BEQ, Relative, noKey);
    a_.emit(JMP, Absolute, leave_);
    a_.bind(noKey);
    a_.bind(unpacked);
    // Vectors in the RAM under the KERNAL; NMI (RESTORE) returns at once.
    for (auto [vector, target] : {std::pair{kIrqVector, interrupt_}, std::pair{kNmiVector, nmi_}}) {
        a_.emitLow(LDA, target);
        a_.emit(STA, Absolute, vector);
        a_.emitHigh(LDA, target);
        a_.emit(STA, Absolute, vector + 1);
    }
    if (layout_.cartridge) {
        // With the ROMs in, both come through the KERNAL's entries.
        for (auto [vector, target] : {std::pair{kKernalIrqVector, kernalEntry_}, std::pair{kKernalNmiVector, nmi_}}) {
            a_.emitLow(LDA, target);
            a_.emit(STA, Absolute, vector);
            a_.emitHigh(LDA, target);
            a_.emit(STA, Absolute, vector + 1);
        }
    }
    emitVariableStart();
    if (layout_.tune) EmitTuneInit(a_, *layout_.tune);
    // Start counting at the lower border, so that the first frame is a whole one.
    const Label sync = a_.newLabel();
    a_.store(kVicRaster, kVerticalBlankLine);
    a_.store(kVicIrqLatch, 0x0F);
    a_.bind(sync);
    a_.emit(LDA, Absolute, kVicIrqLatch);
    a_.emit(AND, Immediate, 0x01);
    a_.emit(BEQ, Relative, sync);
    a_.store(kVicIrqLatch, 0x0F);
    if (interlaced()) a_.emit(JSR, Absolute, showPhase_);  // the first set from the first counted frame
    a_.store(kVicIrqEnable, 0x01);
    a_.emit(CLI);
    a_.emit(JMP, Absolute, mainLoop_);
    a_.bind(nmi_);
    a_.emit(RTI);
}

void PlayerAssembler::emitDisplay() {
    DisplayStyle style = DisplayStyle::of(mode_, shared_);
    style.d018 = layout_.d018(0, 0);
    style.vicBank = layout_.asked.vicBank;
    emitDisplaySetup(a_, saved_, style, colours_ ? std::optional<Label>(firstColours_) : std::nullopt);
}

// The packed records: those under the KERNAL, under the I/O area (written
// with it banked out), then those from past the screens, whose stream ends
// at $CFFF so that the output never overtakes it.
void PlayerAssembler::emitStreams() {
    a_.setPointer(kSource, packed_);
    for (std::uint32_t area : {std::uint32_t{kTopDataStart}, std::uint32_t{kIoDataStart}, layout_.highDataStart}) {
        a_.setPointer(kDestination, static_cast<std::uint16_t>(area));
        if (area == kIoDataStart) a_.store(kProcessorPort, kAllRam);
        a_.emit(JSR, Absolute, streamUnpack_);
        if (area == kIoDataStart) a_.store(kProcessorPort, kAllRamWithIo);
        a_.emit(LDA, Immediate, 1);  // past the stream's end
        a_.addToPointer(kSource);
    }
}

// The machine measured, and the counting and the pictures from picture 0.
void PlayerAssembler::emitVariableStart() {
    emitStandardMeasure();
    for (Label l : {owed_, ready_, current_}) a_.store(l, 0);
    // Half a picture's worth to start with: picture k is shown at the frame
    // nearest to k x frame rate / fps.
    a_.store(accumulator_, fps_ >> 1);
    a_.store(accumulatorLow_, (fps_ & 1) << 7);
    a_.store(back_, 1);  // picture 0 is shown from screen 0
    if (interlaced()) {
        a_.store(phase_, 0);
        for (int set = 0; set < 2; ++set) a_.store(shownD018_[set], layout_.d018(0, set));
    }
}

// For a program of the developer's own, which keeps its own interrupt:
//   vz_init        once, interrupts off: BASIC and KERNAL ROM out ($01 = $35,
//                  left so), the display set up, picture 0 shown, packed
//                  records unpacked (called again, the screens restored).
//   vz_next_frame  once per frame in the lower border (a raster interrupt at
//                  line 251): counts the frame, shows a due picture, builds
//                  the next. Changes A, X, Y and $FB-$FE.
void PlayerAssembler::emitEntryPoints() {
    const Label fresh = a_.newLabel(), again = a_.newLabel(), unpacked = a_.newLabel();
    a_.bind(init_);
    a_.name(init_, "vz_init");
    a_.store(kProcessorPort, kAllRamWithIo);
    emitCopyCodeBuilder();
    a_.emit(LDA, Absolute, started_);
    a_.emit(BNE, Relative, again);
    a_.emit(JMP, Absolute, fresh);
    a_.bind(again);
    emitScreenRestore();
    emitDisplay();
    a_.emit(JMP, Absolute, unpacked);
    a_.bind(fresh);
    emitDisplay();
    emitStreams();
    a_.store(started_, 1);
    a_.bind(unpacked);
    emitVariableStart();
    if (interlaced()) a_.emit(JSR, Absolute, showPhase_);
    // Picture 1 built, for the first frame may already want it.
    const Label none = a_.newLabel();
    a_.emit(JSR, Absolute, build_);
    a_.emit(BCS, Relative, none);
    a_.store(ready_, 1);
    a_.bind(none);
    a_.emit(RTS);

    const Label counted = a_.newLabel(), noSwitch = a_.newLabel(), build = a_.newLabel(), done = a_.newLabel();
    a_.bind(nextFrame_);
    a_.name(nextFrame_, "vz_next_frame");
    a_.emit(LDA, ZeroPage, kProcessorPort);
    a_.emit(PHA);
    a_.store(kProcessorPort, kAllRamWithIo);
    emitCount(counted);
    a_.bind(counted);
    a_.emit(LDA, Absolute, owed_);
    a_.emit(BEQ, Relative, noSwitch);
    a_.emit(LDA, Absolute, ready_);
    a_.emit(BEQ, Relative, noSwitch);
    a_.emit(JSR, Absolute, switch_);
    a_.store(ready_, 0);
    a_.emit(LDA, Absolute, back_);
    a_.emit(EOR, Immediate, 1);
    a_.emit(STA, Absolute, back_);
    a_.emit(JMP, Absolute, build);
    a_.bind(noSwitch);
    if (interlaced()) a_.emit(JSR, Absolute, showPhase_);
    a_.bind(build);
    a_.emit(LDA, Absolute, ready_);
    a_.emit(BNE, Relative, done);
    a_.emit(JSR, Absolute, build_);
    a_.emit(BCS, Relative, done);
    a_.store(ready_, 1);
    a_.bind(done);
    a_.emit(PLA);
    a_.emit(STA, ZeroPage, kProcessorPort);
    a_.emit(RTS);

    a_.bind(build_);
    emitBuildNext(true);
}

// Screens 0 and 1 ready to show picture 0 and build picture 1, as at the
// first start (records may lie under the I/O area).
void PlayerAssembler::emitScreenRestore() {
    a_.store(kProcessorPort, kAllRam);
    for (int set = 0; set < layout_.sets; ++set) {
        const auto& restore = restoreAt_[set];
        const std::pair<std::uint16_t, std::uint16_t> steps[] = {{restore[0], layout_.screen[0][set]},
                                                                 {restore[0], layout_.screen[1][set]},
                                                                 {restore[1], layout_.screen[1][set]}};
        for (const auto& [record, screen] : steps) {
            a_.setPointer(kSource, record);
            a_.setPointer(kDestination, static_cast<std::uint16_t>(screen - 2));
            a_.emit(JSR, Absolute, unpack_);
        }
    }
    a_.store(kProcessorPort, kAllRamWithIo);
}

// Writes the unrolled copy at its place: one unit for each Y from the
// highest code down to 2, then JMP afterCopy. The entry point of code c is the
// unit for Y = c; code 1 (a pure move) enters at the JMP.
void PlayerAssembler::emitCopyCodeBuilder() {
    const Label unit = a_.newLabel();
    const CopyCode& at = layout_.copy;
    a_.setPointer(kDestination, at.code);
    a_.emit(LDX, Immediate, kHighestCode);
    a_.bind(unit);
    a_.emit(LDA, ZeroPage, kDestination);
    a_.emit(STA, AbsoluteX, at.entryLow);
    a_.emit(LDA, ZeroPage, kDestination + 1);
    a_.emit(STA, AbsoluteX, at.entryHigh);
    a_.emit(CPX, Immediate, 1);
    const Label last = a_.newLabel();
    a_.emit(BEQ, Relative, last);
    a_.emit(LDY, Immediate, 0);
    for (std::uint8_t b : kCopyUnit) {
        a_.emit(LDA, Immediate, b);
        a_.emit(STA, IndirectY, kDestination);
        a_.emit(INY);
    }
    a_.emit(LDA, Immediate, static_cast<int>(kCopyUnit.size()));
    a_.addToPointer(kDestination);
    a_.emit(DEX);
    a_.emit(JMP, Absolute, unit);
    // X = 1: code 1's entry, and the JMP back.
    a_.bind(last);
    a_.emit(LDY, Immediate, 0);
    a_.emit(LDA, Immediate, 0x4C);
    a_.emit(STA, IndirectY, kDestination);
    a_.emit(INY);
    a_.emitLow(LDA, afterCopy_);
    a_.emit(STA, IndirectY, kDestination);
    a_.emit(INY);
    a_.emitHigh(LDA, afterCopy_);
    a_.emit(STA, IndirectY, kDestination);
    // A copy of n bytes starts at Y = n + 1, as literal code n + 1 does
    // (codes 254 and 255 are not used).
    const Label copies = a_.newLabel();
    a_.emit(LDX, Immediate, kFirstCopyCode);
    a_.bind(copies);
    a_.emit(LDA, AbsoluteX, at.entryLow - (kFirstCopyCode - 2));
    a_.emit(STA, AbsoluteX, at.entryLow);
    a_.emit(LDA, AbsoluteX, at.entryHigh - (kFirstCopyCode - 2));
    a_.emit(STA, AbsoluteX, at.entryHigh);
    a_.emit(INX);
    a_.emit(BNE, Relative, copies);
}

// Main loop: build the next picture in the hidden screen, hand it to the
// interrupt (or show it at once when it is overdue and the beam is in a
// border), wait until it is shown, watching the keyboard.
void PlayerAssembler::emitMainLoop() {
    const Label handOver = a_.newLabel(), wait = a_.newLabel(), shown = a_.newLabel();
    a_.bind(mainLoop_);
    if (entryPoints_) {
        const Label built = a_.newLabel(), hold = a_.newLabel();
        a_.emit(JSR, Absolute, build_);
        a_.emit(BCC, Relative, built);
        a_.bind(hold);  // played once: the last picture stays
        emitKeyTest(leave_);
        a_.emit(JMP, Absolute, hold);
        a_.bind(built);
    } else {
        emitBuildNext(false);
    }

    a_.emit(SEI);
    if (!colours_) {
        // Colour writes need the whole lower border, so only without them.
        a_.emit(LDA, Absolute, owed_);
        a_.emit(BEQ, Relative, handOver);
        a_.emit(JSR, Absolute, inBorder_);
        a_.emit(BCC, Relative, handOver);
        a_.emit(JSR, Absolute, switch_);
        a_.emit(CLI);
        a_.emit(JMP, Absolute, shown);
    }
    a_.bind(handOver);
    a_.store(ready_, 1);
    a_.emit(CLI);
    a_.bind(wait);
    emitKeyTest(leave_);
    a_.emit(LDA, Absolute, ready_);
    a_.emit(BNE, Relative, wait);
    a_.bind(shown);
    a_.emit(LDA, Absolute, back_);
    a_.emit(EOR, Immediate, 1);
    a_.emit(STA, Absolute, back_);
    a_.emit(JMP, Absolute, mainLoop_);
}

// Builds the next picture in the hidden buffer and sets the $D018 values that
// show it. As a subroutine: carry set when played once and past the last.
void PlayerAssembler::emitBuildNext(bool subroutine) {
    const Label wrapped = a_.newLabel();
    a_.emit(LDX, Absolute, current_);
    a_.emit(STX, Absolute, previous_);
    a_.emit(INX);
    a_.emit(CPX, Immediate, count_ & 0xFF);
    a_.emit(BNE, Relative, wrapped);
    if (once_ && subroutine) {
        a_.emit(SEC);
        a_.emit(RTS);
    } else if (once_) {
        const Label hold = a_.newLabel(), pressed = a_.newLabel();
        a_.bind(hold);
        emitKeyTest(pressed);
        a_.emit(JMP, Absolute, hold);
        a_.bind(pressed);
        a_.emit(JMP, Absolute, leave_);
    }
    a_.emit(LDX, Immediate, 0);
    a_.bind(wrapped);
    a_.emit(STX, Absolute, current_);
    // The hidden screen holds picture t - 2: records t - 1 and t bring it up
    // to date, or record t alone when records span two pictures.
    for (int set = 0; set < layout_.sets; ++set)
        for (Label record : recordStep_ == 1 ? std::vector{previous_, current_} : std::vector{current_}) {
            a_.emit(LDX, Absolute, record);
            a_.loadPointer(kSource, recordLow_[set], recordHigh_[set]);
            emitHiddenScreenPointer(set);
            if (layout_.cartridge)
                emitRomRecord(recordBank_[set]);
            else
                a_.store(kProcessorPort, kAllRam);  // records may lie under the I/O area
            a_.emit(JSR, Absolute, unpack_);
            a_.store(kProcessorPort, kAllRamWithIo);
        }
    // The picture's colour record's bank in the window, for the interrupt
    // that shows it: the main loop waits meanwhile.
    if (layout_.cartridge && colours_) {
        a_.emit(LDX, Absolute, current_);
        a_.emit(LDA, AbsoluteX, colourBank_);
        a_.emit(STA, Absolute, kEasyFlashBankRegister);
    }

    // The $D018 values that show the hidden buffer.
    for (int set = 0; set < layout_.sets; ++set) {
        const Label second = a_.newLabel(), chosen = a_.newLabel();
        a_.emit(LDA, Absolute, back_);
        a_.emit(BNE, Relative, second);
        a_.emit(LDA, Immediate, layout_.d018(0, set));
        a_.emit(BNE, Relative, chosen);
        a_.bind(second);
        a_.emit(LDA, Immediate, layout_.d018(1, set));
        a_.bind(chosen);
        a_.emit(STA, Absolute, set == 0 ? nextD018_ : nextSecondD018_);
    }
    if (subroutine) {
        a_.emit(CLC);
        a_.emit(RTS);
    }
}

// Destination: two bytes before the set's screen in buffer 0 or 1, as
// `back` says.
void PlayerAssembler::emitHiddenScreenPointer(int set) {
    const std::uint16_t first = layout_.screen[0][set], second = layout_.screen[1][set];
    a_.store(kDestination, 0xFE);
    if (second == first + 0x400) {
        a_.emit(LDA, Absolute, back_);
        a_.emit(ASL);
        a_.emit(ASL);
        a_.emit(CLC);
        a_.emit(ADC, Immediate, (first >> 8) - 1);
    } else {
        const Label chosen = a_.newLabel();
        a_.emit(LDA, Immediate, ((first >> 8) - 1) & 0xFF);
        a_.emit(LDY, Absolute, back_);
        a_.emit(BEQ, Relative, chosen);
        a_.emit(LDA, Immediate, ((second >> 8) - 1) & 0xFF);
        a_.bind(chosen);
    }
    a_.emit(STA, ZeroPage, kDestination + 1);
}

// Any key down: all keyboard columns driven low, a row reads low.
void PlayerAssembler::emitKeyTest(Label pressed) {
    a_.store(kCia1PortA, 0x00);
    a_.emit(LDA, Absolute, kCia1PortB);
    a_.emit(CMP, Immediate, 0xFF);
    a_.emit(BNE, Relative, pressed);
}

void PlayerAssembler::emitLeave() {
    const Label held = a_.newLabel();
    a_.bind(leave_);
    a_.emit(SEI);
    a_.store(kVicIrqEnable, 0x00);
    a_.store(kVicIrqLatch, 0x0F);
    if (layout_.tune) EmitSidSilence(a_);
    // Wait for the key to come up, so BASIC does not read it again.
    a_.bind(held);
    a_.emit(LDA, Absolute, kCia1PortB);
    a_.emit(CMP, Immediate, 0xFF);
    a_.emit(BNE, Relative, held);
    if (layout_.cartridge) {
        EmitCartridgeRestart(a_);
        return;
    }
    a_.copy(savedColumns_, kCia1PortA);
    a_.copy(savedPort_, kProcessorPort);
    a_.store(kCia1Interrupts, 0x81);  // the KERNAL's timer interrupt back on
    a_.emit(CLI);
    emitDisplayRestore(a_, saved_);
    a_.emit(RTS);
}

// The machine's frame rate: PAL's unless the last raster line (read while
// the beam is past line 255) is below $120, as NTSC's 262 is.
void PlayerAssembler::emitStandardMeasure() {
    const Label high = a_.newLabel(), line = a_.newLabel(), lower = a_.newLabel(), pal = a_.newLabel(),
                known = a_.newLabel();
    a_.bind(high);
    a_.emit(LDA, Absolute, kVicControl1);
    a_.emit(BPL, Relative, high);
    a_.store(rateLow_, 0);  // the highest line's low byte, for now
    a_.bind(line);
    a_.emit(LDA, Absolute, kVicRaster);
    a_.emit(CMP, Absolute, rateLow_);
    a_.emit(BCC, Relative, lower);
    a_.emit(STA, Absolute, rateLow_);
    a_.bind(lower);
    a_.emit(LDA, Absolute, kVicControl1);
    a_.emit(BMI, Relative, line);
    a_.emit(LDA, Absolute, rateLow_);
    a_.emit(CMP, Immediate, 0x20);
    a_.emit(BCS, Relative, pal);
    a_.store(rateLow_, kNtsc.frameRate256 & 0xFF);
    a_.store(rateHigh_, kNtsc.frameRate256 >> 8);
    a_.emit(JMP, Absolute, known);
    a_.bind(pal);
    a_.store(rateLow_, kPal.frameRate256 & 0xFF);
    a_.store(rateHigh_, kPal.frameRate256 >> 8);
    a_.bind(known);
}

// Counts a frame (the other set from this frame on, with two): the rate
// added; when the sum reaches the frame rate a picture is due (`owed`).
// Goes on at `counted`.
void PlayerAssembler::emitCount(Label counted) {
    if (interlaced()) {
        // The other set from this frame on.
        a_.emit(LDA, Absolute, phase_);
        a_.emit(EOR, Immediate, 1);
        a_.emit(STA, Absolute, phase_);
    }
    a_.emit(LDA, Absolute, accumulator_);
    a_.emit(CLC);
    a_.emit(ADC, Immediate, fps_);
    a_.emit(STA, Absolute, accumulator_);
    // Due when the sum reaches the frame rate: the compare of the low bytes
    // borrows into the high bytes' difference, which is the new whole part.
    a_.emit(LDA, Absolute, accumulatorLow_);
    a_.emit(CMP, Absolute, rateLow_);
    a_.emit(LDA, Absolute, accumulator_);
    a_.emit(SBC, Absolute, rateHigh_);
    a_.emit(BCC, Relative, counted);
    a_.emit(STA, Absolute, accumulator_);
    a_.emit(LDA, Absolute, accumulatorLow_);
    a_.emit(SEC);
    a_.emit(SBC, Absolute, rateLow_);
    a_.emit(STA, Absolute, accumulatorLow_);
    a_.store(owed_, 1);
}

// Raster interrupt at line 251, once per frame: add the rate; each frame
// rate gathered makes a picture due; a due picture that is built is shown.
void PlayerAssembler::emitInterrupt() {
    const Label counted = a_.newLabel(), done = a_.newLabel(), unswitched = a_.newLabel();
    // On a cartridge the KERNAL's entry, which has pushed A, X and Y, goes on
    // past the pushes; the exit is the same.
    const bool allRegisters = layout_.tune || layout_.cartridge;
    a_.bind(interrupt_);
    if (allRegisters)
        a_.saveRegisters();
    else
        a_.emit(PHA);
    a_.bind(kernalEntry_);
    a_.emit(LDA, ZeroPage, kProcessorPort);  // the main loop may have the I/O area out, or the ROMs in
    a_.emit(PHA);
    a_.store(kProcessorPort, kAllRamWithIo);
    a_.store(kVicIrqLatch, 0x01);
    emitCount(counted);
    a_.bind(counted);
    const Label notShown = interlaced() ? unswitched : done;
    a_.emit(LDA, Absolute, owed_);
    a_.emit(BEQ, Relative, notShown);
    a_.emit(LDA, Absolute, ready_);
    a_.emit(BEQ, Relative, notShown);
    // (On a cartridge the entry has kept X and Y already.)
    if (!layout_.cartridge) a_.saveRegisters();
    a_.emit(JSR, Absolute, switch_);
    a_.store(ready_, 0);
    if (!layout_.cartridge) a_.restoreRegisters();
    if (interlaced()) {
        a_.emit(JMP, Absolute, done);
        a_.bind(unswitched);
        a_.emit(JSR, Absolute, showPhase_);
    }
    a_.bind(done);
    // Play last: the switch and its colour writes keep ahead of the beam.
    if (layout_.tune) EmitTunePlay(a_, *layout_.tune);
    a_.emit(PLA);
    a_.emit(STA, ZeroPage, kProcessorPort);
    if (allRegisters)
        a_.restoreRegisters();
    else
        a_.emit(PLA);
    a_.emit(RTI);
}

// Shows the built picture; with colours, writes its colour record forward
// from here (the lower border) ahead of the beam. Interrupts are off.
void PlayerAssembler::emitSwitch() {
    a_.bind(switch_);
    if (interlaced()) {
        for (int set = 0; set < 2; ++set) {
            a_.emit(LDA, Absolute, set == 0 ? nextD018_ : nextSecondD018_);
            a_.emit(STA, Absolute, shownD018_[set]);
        }
        a_.emit(JSR, Absolute, showPhase_);
    } else {
        a_.copy(nextD018_, kVicMemory);
    }
    a_.store(owed_, 0);
    if (colours_) {
        a_.emit(LDX, Absolute, current_);
        a_.loadPointer(kSource, colourLow_, colourHigh_);
        a_.setPointer(kDestination, static_cast<std::uint16_t>(kColourRam - 2));
        if (layout_.cartridge) {
            // From the ROM window, its bank in since the picture was built (I/O in too).
            a_.store(kProcessorPort, kRomsAndIo);
            a_.emit(JSR, Absolute, unpack_);
            a_.store(kProcessorPort, kAllRamWithIo);
            a_.emit(RTS);
        } else {
            a_.emit(JMP, Absolute, unpack_);  // its RTS returns for us
        }
    }
    a_.emit(RTS);
    if (interlaced()) emitShowPhase();
}

// Two sets: shows the shown buffer's screen of this frame's set (changes A).
void PlayerAssembler::emitShowPhase() {
    const Label first = a_.newLabel(), chosen = a_.newLabel();
    a_.bind(showPhase_);
    a_.emit(LDA, Absolute, phase_);
    a_.emit(BEQ, Relative, first);
    a_.emit(LDA, Absolute, shownD018_[1]);
    a_.emit(JMP, Absolute, chosen);
    a_.bind(first);
    a_.emit(LDA, Absolute, shownD018_[0]);
    a_.bind(chosen);
    a_.emit(STA, Absolute, kVicMemory);
    a_.emit(RTS);
}

// Carry set when the beam is in a border: lines 251-311 or 0-49 (a switch
// a few cycles later still lands before line 51's first character row).
void PlayerAssembler::emitBorderTest() {
    const Label yes = a_.newLabel();
    a_.bind(inBorder_);
    a_.emit(LDA, Absolute, kVicControl1);
    a_.emit(BMI, Relative, yes);  // lines 256-311
    a_.emit(LDA, Absolute, kVicRaster);
    a_.emit(CMP, Immediate, kVerticalBlankLine);
    a_.emit(BCS, Relative, yes);
    a_.emit(CMP, Immediate, kFirstDisplayLine - 1);
    a_.emit(BCC, Relative, yes);
    a_.emit(CLC);
    a_.emit(RTS);
    a_.bind(yes);
    a_.emit(SEC);
    a_.emit(RTS);
}

// Unpacks the record at `source` into the screen two bytes after `destination`.
void PlayerAssembler::emitUnpack() {
    const Label run = a_.newLabel(), done = a_.newLabel(), copy = a_.newLabel(), enter = a_.newLabel(),
                copied = a_.newLabel();
    a_.bind(unpack_);
    a_.bind(run);
    a_.emit(LDY, Immediate, 1);
    a_.emit(LDA, IndirectY, kSource);  // code
    a_.emit(BEQ, Relative, done);
    a_.emit(TAX);
    a_.emit(BMI, Relative, copy);
    a_.emit(DEY);
    a_.emit(LDA, IndirectY, kSource);  // advance from the previous run's start
    a_.addToPointer(kDestination);
    a_.emit(TXA);
    a_.emit(TAY);
    a_.bind(enter);
    a_.emit(LDA, AbsoluteX, layout_.copy.entryLow);
    a_.emit(STA, Absolute, copyJump_, 1);
    a_.emit(LDA, AbsoluteX, layout_.copy.entryHigh);
    a_.emit(STA, Absolute, copyJump_, 2);
    a_.bind(copyJump_);
    a_.emit(JMP, Absolute, 0);  // entry point written above
    a_.bind(afterCopy_);
    a_.emit(TXA);
    a_.emit(BMI, Relative, copied);
    a_.addToPointer(kSource, true);  // past the header and the code - 1 literals
    a_.emit(JMP, Absolute, run);
    a_.bind(copied);
    a_.emit(LDA, Immediate, 4);  // past the header and the address
    a_.emit(CLC);
    a_.emit(ADC, Absolute, recordLowSaved_);
    a_.emit(STA, ZeroPage, kSource);
    a_.emit(LDA, Immediate, 0);
    a_.emit(ADC, Absolute, recordHighSaved_);
    a_.emit(STA, ZeroPage, kSource + 1);
    a_.emit(JMP, Absolute, run);
    a_.bind(done);
    a_.emit(RTS);

    // A copy: the copy reads from its address less two, the record waits.
    a_.bind(copy);
    a_.emit(DEY);
    a_.emit(LDA, IndirectY, kSource);
    a_.addToPointer(kDestination);
    a_.copy(kSource, recordLowSaved_);
    a_.copy(kSource + 1, recordHighSaved_);
    a_.emit(LDY, Immediate, 3);
    a_.emit(LDA, IndirectY, kSource);
    a_.emit(PHA);
    a_.emit(DEY);
    a_.emit(LDA, IndirectY, kSource);
    a_.emit(SEC);
    a_.emit(SBC, Immediate, 2);
    a_.emit(STA, ZeroPage, kSource);
    a_.emit(PLA);
    a_.emit(SBC, Immediate, 0);
    a_.emit(STA, ZeroPage, kSource + 1);
    a_.emit(TXA);
    a_.emit(SEC);
    a_.emit(SBC, Immediate, kFirstCopyCode - 2);
    a_.emit(TAY);
    a_.emit(JMP, Absolute, enter);
}

// Unpacks the stream at `source` to `destination` (see stream_pack.h); source
// is left at the end token.
void PlayerAssembler::emitStreamUnpack() {
    const Label next = a_.newLabel(), match = a_.newLabel(), literals = a_.newLabel(), copy = a_.newLabel(),
                token = a_.newLabel(), step = a_.newLabel();
    a_.bind(streamUnpack_);
    a_.bind(next);
    a_.emit(LDY, Immediate, 0);
    a_.emit(LDA, IndirectY, kSource);
    a_.emit(CMP, Immediate, 0xFF);
    a_.emit(BNE, Relative, token);
    a_.emit(RTS);
    a_.bind(token);
    a_.emit(TAX);
    a_.emit(LDA, Immediate, 1);
    a_.addToPointer(kSource);
    a_.emit(TXA);
    a_.emit(BMI, Relative, match);
    a_.emit(INX);  // literals: token + 1
    a_.bind(literals);
    a_.emit(LDA, IndirectY, kSource);
    a_.emit(STA, IndirectY, kDestination);
    a_.emit(INY);
    a_.emit(DEX);
    a_.emit(BNE, Relative, literals);
    a_.emit(TYA);
    a_.addToPointer(kSource);
    a_.emit(TYA);
    a_.emit(JMP, Absolute, step);
    a_.bind(match);  // A = token: length token - $80 + 3, distance back in the next two bytes
    a_.emit(SEC);
    a_.emit(SBC, Immediate, 0x80 - 3);
    a_.emit(TAX);
    a_.emit(LDA, ZeroPage, kDestination);
    a_.emit(SEC);
    a_.emit(SBC, IndirectY, kSource);
    a_.emit(STA, ZeroPage, kStreamMatchPointer);
    a_.emit(LDA, ZeroPage, kDestination + 1);
    a_.emit(INY);
    a_.emit(SBC, IndirectY, kSource);
    a_.emit(STA, ZeroPage, kStreamMatchPointer + 1);
    a_.emit(LDA, Immediate, 2);
    a_.addToPointer(kSource);
    a_.emit(LDY, Immediate, 0);
    a_.bind(copy);
    a_.emit(LDA, IndirectY, kStreamMatchPointer);
    a_.emit(STA, IndirectY, kDestination);
    a_.emit(INY);
    a_.emit(DEX);
    a_.emit(BNE, Relative, copy);
    a_.emit(TYA);
    a_.bind(step);
    emitStreamDestinationStep(next);
}

// Adds A to the stream's destination and goes on to `next`; on each new page
// of output, with the I/O area in, looks at the keyboard: a key down after
// all were up counts as pressed.
void PlayerAssembler::emitStreamDestinationStep(Label next) {
    const Label page = a_.newLabel(), down = a_.newLabel(), on = a_.newLabel();
    a_.emit(CLC);
    a_.emit(ADC, ZeroPage, kDestination);
    a_.emit(STA, ZeroPage, kDestination);
    a_.emit(BCS, Relative, page);
    a_.emit(JMP, Absolute, next);
    a_.bind(page);
    a_.emit(INC, ZeroPage, kDestination + 1);
    a_.emit(LDA, ZeroPage, kProcessorPort);
    a_.emit(CMP, Immediate, kAllRamWithIo);
    a_.emit(BNE, Relative, on);
    a_.emit(LDA, Absolute, kCia1PortB);
    a_.emit(CMP, Immediate, 0xFF);
    a_.emit(BNE, Relative, down);
    a_.emit(STA, Absolute, keyUp_);
    a_.emit(JMP, Absolute, next);
    a_.bind(down);
    a_.emit(LDA, Absolute, keyUp_);
    a_.emit(STA, Absolute, keyPressed_);
    a_.bind(on);
    a_.emit(JMP, Absolute, next);
}

void PlayerAssembler::emitVariables(std::uint16_t& tableAddress) {
    emitSavedState(a_, saved_);
    // Three empty streams, for a player whose records all load as they are.
    a_.bind(noStreams_);
    for (int n = 0; n < 3; ++n) a_.byte(0xFF);
    if (packedAt_ == 0)
        a_.bindAt(packed_, a_.address(noStreams_));
    else
        a_.bindAt(packed_, packedAt_);
    for (Label l : {savedPort_, savedColumns_, accumulator_, owed_, ready_, nextD018_, back_, current_, previous_,
                    recordLowSaved_, recordHighSaved_, started_, keyUp_, keyPressed_, accumulatorLow_, rateLow_,
                    rateHigh_}) {
        a_.bind(l);
        a_.byte(0);
    }
    if (interlaced())
        for (Label l : {phase_, nextSecondD018_, shownD018_[0], shownD018_[1]}) {
            a_.bind(l);
            a_.byte(0);
        }
    if (layout_.cartridge) {
        tableAddress = layout_.cartridge->tables;
    } else {
        if (tableAddress < a_.pc() && tableAddress != 0) throw std::logic_error("player code overruns its tables");
        while (a_.pc() < tableAddress) a_.byte(0);
        tableAddress = a_.pc();
    }
    std::uint16_t at = tableAddress;
    const auto bindTable = [&](Label l) {
        a_.bindAt(l, at);
        at = static_cast<std::uint16_t>(at + count_);
    };
    for (int set = 0; set < layout_.sets; ++set)
        for (Label l : {recordLow_[set], recordHigh_[set]}) bindTable(l);
    if (colours_)
        for (Label l : {colourLow_, colourHigh_}) bindTable(l);
    if (layout_.cartridge) {
        for (int set = 0; set < layout_.sets; ++set) bindTable(recordBank_[set]);
        if (colours_) bindTable(colourBank_);
    }
    a_.bindAt(firstColours_, at);
}

// Cartridge: record X's bank (from the table `bank`) in the window and the
// ROMs in, for an unpack straight from the window. The interrupt leaves the
// bank register alone.
void PlayerAssembler::emitRomRecord(Label bank) {
    a_.emit(LDA, AbsoluteX, bank);
    a_.emit(STA, Absolute, kEasyFlashBankRegister);
    a_.store(kProcessorPort, kRomsAndIo);
}

// The pictures: one list of screens per set, and the colour screens (empty
// for colour RAM filled once).
struct Clip {
    std::vector<const std::vector<ScreenBytes>*> sets;
    const std::vector<ScreenBytes>* colours;

    int count() const { return static_cast<int>(sets.front()->size()); }
    bool withColours() const { return !colours->empty(); }
    int setCount() const { return static_cast<int>(sets.size()); }
};

// The pairs (from, to) of every record, in memory order: each set's screens
// (record t from screen t - step), then colour screens (from t - 1).
std::vector<std::pair<const ScreenBytes*, const ScreenBytes*>> recordPairs(const Clip& clip, int step) {
    std::vector<std::pair<const ScreenBytes*, const ScreenBytes*>> pairs;
    const std::size_t n = static_cast<std::size_t>(clip.count());
    for (const std::vector<ScreenBytes>* screens : clip.sets)
        for (std::size_t i = 0; i < n; ++i)
            pairs.push_back({&(*screens)[(i + 2 * n - static_cast<std::size_t>(step)) % n], &(*screens)[i]});
    const std::vector<ScreenBytes>& colours = *clip.colours;
    for (std::size_t i = 0; i < colours.size(); ++i) pairs.push_back({&colours[(i + n - 1) % n], &colours[i]});
    return pairs;
}

// CPU cycles the player takes to unpack a record, at most (every page
// crossing and carry counted as taken).
int recordUnpackCycles(std::span<const std::uint8_t> record) {
    int cycles = kRecordEndCycles;
    for (const RecordRun& run : RecordRuns(record))
        cycles += (run.copy ? kCopyRunCycles : kRunCycles) + kLiteralCycles * run.bytes;
    return cycles;
}

struct Placed {
    // The screen records, the colour records, then the restore records.
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::uint16_t> addresses;
    // What the screen records copy from besides each other, placed before them.
    std::vector<std::vector<std::uint8_t>> dictionary;
    std::vector<std::uint16_t> dictionaryAddresses;
    RestoreRecords restore{};
    // With records under the I/O area or the KERNAL: the records from $3000
    // up, packed (see `pack`).
    std::vector<std::uint8_t> packed;
    std::uint16_t packedAt = 0;
    // On a cartridge: each record's place in its ROM (see cartridge_records.h).
    std::vector<std::uint32_t> romAt;
};

// On a cartridge every record lies whole in ROM: literals only (copies
// would read RAM), seen through the window at `addresses`.
std::optional<Placed> placeCartridgeRecords(const Layout& layout, const Clip& clip, int step) {
    Placed p;
    for (const auto& [from, to] : recordPairs(clip, step)) p.records.push_back(EncodeScreenDelta(*from, *to));
    std::optional<std::vector<std::uint32_t>> at = PlaceCartridgeRecords(p.records, layout.cartridge->firstBank);
    if (!at) return std::nullopt;
    p.romAt = std::move(*at);
    for (std::uint32_t r : p.romAt) p.addresses.push_back(static_cast<std::uint16_t>(kCartridgeLowAddress + r % kCartridgeWindow));
    return p;
}

// Where records go, in this order: after the tables up to the character set
// (its start set by the caller), from past the screens ($3000) to the I/O
// area, under the I/O area, under the KERNAL. All but the first travel packed
// when any record lies in the last two.
enum Area : std::size_t { kLow, kHigh, kUnderIo, kUnderKernal, kAreaCount };
using Areas = std::array<std::pair<std::uint32_t, std::uint32_t>, kAreaCount>;
Areas areasOf(const Layout& layout) {
    return {std::pair{std::uint32_t{0}, layout.lowDataEnd}, std::pair{layout.highDataStart, kHighDataEnd},
            std::pair{std::uint32_t{kIoDataStart}, kIoDataEnd}, std::pair{std::uint32_t{kTopDataStart}, kTopDataEnd}};
}

// Packs the records from $3000 up into three streams (under the KERNAL, under
// the I/O area, from $3000) that end at $CFFF; false when they do not fit
// there or the last could not be unpacked over itself.
bool pack(Placed& p, const Areas& areas, const ProgramTune* tune) {
    std::array<std::vector<std::uint8_t>, kAreaCount> image;
    // The tune's data in an area travels in its stream, between the records.
    std::vector<std::uint8_t> tuneBytes;
    std::uint32_t tuneEnd = 0;
    if (tune) {
        tuneBytes.assign(0x10000, 0);
        std::copy(tune->data.begin(), tune->data.end(), tuneBytes.begin() + tune->loadAddress);
        tuneEnd = tune->loadAddress + static_cast<std::uint32_t>(tune->data.size());
    }
    const auto growTo = [&](std::size_t area, std::uint32_t end) {
        auto& bytes = image[area];
        const std::uint32_t first = areas[area].first;
        if (end <= first + bytes.size()) return;
        const std::size_t from = bytes.size();
        bytes.resize(end - first);
        if (tune) std::copy(tuneBytes.begin() + first + from, tuneBytes.begin() + end, bytes.begin() + from);
    };
    const auto add = [&](std::uint16_t address, const std::vector<std::uint8_t>& block) {
        for (std::size_t area = kHigh; area < kAreaCount; ++area)
            if (address >= areas[area].first && address < areas[area].second) {
                growTo(area, address);  // blocks follow each other, or the tune between
                auto& bytes = image[area];
                bytes.insert(bytes.end(), block.begin(), block.end());
            }
    };
    for (std::size_t i = 0; i < p.dictionary.size(); ++i) add(p.dictionaryAddresses[i], p.dictionary[i]);
    for (std::size_t i = 0; i < p.records.size(); ++i) add(p.addresses[i], p.records[i]);
    for (std::size_t area = kHigh; area < kAreaCount; ++area)
        if (tuneEnd > areas[area].first) growTo(area, std::min(tuneEnd, areas[area].second));
    p.packed.clear();
    for (std::size_t area : {kUnderKernal, kUnderIo}) {
        const auto stream = PackStream(image[area]);
        p.packed.insert(p.packed.end(), stream.begin(), stream.end());
    }
    const std::size_t before = p.packed.size();
    const std::vector<std::uint8_t> high = PackStream(image[kHigh]);
    p.packed.insert(p.packed.end(), high.begin(), high.end());
    if (p.packed.size() > kHighDataEnd - areas[kHigh].first) return false;
    p.packedAt = static_cast<std::uint16_t>(kHighDataEnd - p.packed.size());
    return UnpacksInPlace(high, p.packedAt + static_cast<std::uint32_t>(before), areas[kHigh].first);
}

// Where a record at `at` must move to so that it keeps out of the tune's
// memory; nothing when it already does.
std::optional<std::uint32_t> pastTune(const Layout& layout, std::uint32_t at, std::size_t size) {
    if (!layout.tune) return std::nullopt;
    std::optional<std::uint32_t> past;
    for (const MemoryRange& r : TuneRanges(*layout.tune))
        if (at <= r.last && r.first < at + size) past = std::max(past.value_or(0), std::uint32_t{r.last} + 1);
    return past;
}

// What screen records may copy from: nothing, the records placed before them,
// or those and a dictionary of the clip's changed rows laid down first.
enum class Copies { None, FromRecords, FromDictionary };

// Encodes the records in memory order, through the areas above; with copies,
// each screen record may read the records placed before it (colour records
// keep to literals, the fastest to write ahead of the beam, and keep out of
// the RAM under the I/O area, which the interrupt that writes them cannot
// see). Last, whatever the plan, the records a second start restores the
// screens with (see RestoreRecords). Nothing when they do not all fit.
std::optional<Placed> placeRecords(const Layout& layout, std::uint32_t lowStart, const Clip& clip, int step,
                                   Copies copyFrom) {
    if (layout.cartridge) return placeCartridgeRecords(layout, clip, step);
    const Areas areas = areasOf(layout);
    const bool copies = copyFrom != Copies::None;
    Placed p;
    CopySource source;
    std::size_t area = kLow;
    std::uint32_t at = lowStart;
    auto placeIn = [&](std::vector<std::uint8_t> r, bool underIo, std::vector<std::vector<std::uint8_t>>& blocks,
                       std::vector<std::uint16_t>& addresses) {
        for (;;) {
            if (at + r.size() > areas[area].second || (!underIo && area == kUnderIo)) {
                if (++area == kAreaCount) return false;
                at = areas[area].first;
            } else if (const std::optional<std::uint32_t> past = pastTune(layout, at, r.size())) {
                at = *past;
            } else {
                break;
            }
        }
        addresses.push_back(static_cast<std::uint16_t>(at));
        if (copies) source.add(static_cast<std::uint16_t>(at), r);
        at += static_cast<std::uint32_t>(r.size());
        blocks.push_back(std::move(r));
        return true;
    };
    auto place = [&](std::vector<std::uint8_t> r, bool underIo) {
        return placeIn(std::move(r), underIo, p.records, p.addresses);
    };
    const std::size_t count = static_cast<std::size_t>(clip.count());
    const std::size_t screenRecords = count * clip.sets.size();
    const auto pairs = recordPairs(clip, step);
    if (copyFrom == Copies::FromDictionary) {
        std::vector<ScreenChange> changes;
        for (std::size_t i = 0; i < screenRecords; ++i) changes.push_back({*pairs[i].first, *pairs[i].second});
        for (std::vector<std::uint8_t>& block : BuildClipDictionary(changes))
            if (!placeIn(std::move(block), true, p.dictionary, p.dictionaryAddresses)) return std::nullopt;
    }
    for (const auto& [from, to] : pairs) {
        const bool screenRecord = p.records.size() < screenRecords;
        if (!place(EncodeScreenDelta(*from, *to, copies && screenRecord ? &source : nullptr), screenRecord))
            return std::nullopt;
    }
    // Each set's picture 0 whole, and the change from it to picture 1, copied
    // where they can be from the set's records 0 and 1 (which hold the new
    // bytes of pictures 0 and 1). Records 0 and 1 from one picture back turn
    // picture 0 into picture 1, so then record 0 stands for the change.
    for (std::size_t set = 0; set < clip.sets.size(); ++set) {
        const std::vector<ScreenBytes>& screens = *clip.sets[set];
        const std::size_t first = set * count;
        CopySource firsts;
        for (std::size_t r = first; r < first + std::min<std::size_t>(2, count); ++r)
            firsts.add(p.addresses[r], p.records[r]);
        ScreenBytes unlike;
        std::transform(screens.front().begin(), screens.front().end(), unlike.begin(),
                       [](std::uint8_t b) { return static_cast<std::uint8_t>(~b); });
        if (!place(EncodeScreenDelta(unlike, screens.front(), &firsts), true)) return std::nullopt;
        p.restore[set][0] = p.addresses.back();
        p.restore[set][1] = p.addresses[first];
        if (step != 1) {
            if (!place(EncodeScreenDelta(screens.front(), screens[1 % count], &firsts), true)) return std::nullopt;
            p.restore[set][1] = p.addresses.back();
        }
    }
    if (area >= kUnderIo && !pack(p, areas, layout.tune)) return std::nullopt;
    return p;
}

// Bytes the code's tables take after it: two per picture and record list
// (three on a cartridge), plus the first colour screen.
std::uint32_t tableBytes(const Clip& clip, bool cartridge = false) {
    const std::uint32_t lists = static_cast<std::uint32_t>(clip.setCount() + (clip.withColours() ? 1 : 0));
    return (cartridge ? 3u : 2u) * lists * static_cast<std::uint32_t>(clip.count()) +
           (clip.withColours() ? kScreenSize : 0u);
}

// Cycles between a picture's start of building and its switch: its records,
// and the colour record of the picture shown just before, which the
// interrupt writes meanwhile; on a cartridge each with its bank and the ROMs
// switched in.
std::vector<int> pictureCycles(const std::vector<std::vector<std::uint8_t>>& records, const Clip& clip, int step,
                               bool cartridge) {
    const int count = clip.count(), sets = clip.setCount();
    std::vector<int> cycles(count);
    const auto record = [&](int r) { return recordUnpackCycles(records[r]) + (cartridge ? kRomRecordCycles : 0); };
    for (int t = 0; t < count; ++t) {
        const int before = (t + count - 1) % count;
        cycles[t] = kPictureOverhead + (sets - 1) * kSecondSetOverhead;
        for (int set = 0; set < sets; ++set) {
            cycles[t] += record(set * count + t);
            if (step == 1) cycles[t] += record(set * count + before);
        }
        if (clip.withColours()) cycles[t] += record(sets * count + before);
    }
    return cycles;
}

// Pictures whose colour record cannot stay ahead of the beam: each run is
// written last byte first, so the run's first byte must be written before
// the bad line of its character row.
std::vector<int> tornColourPictures(const std::vector<std::vector<std::uint8_t>>& records, int count, int sets,
                                    const std::vector<VideoStandard>& standards, int interruptDelay) {
    std::vector<int> torn;
    for (int t = 0; t < count; ++t) {
        const auto& record = records[sets * count + t];
        int elapsed = kColourStartCycles + interruptDelay, position = 0;
        std::size_t at = 0;
        bool late = false;
        for (const RecordRun& run : RecordRuns(record)) {
            position += record[at];
            elapsed += (run.copy ? kCopyRunCycles : kRunCycles) + kLiteralCycles * run.bytes;
            const int row = position / 40;
            for (const VideoStandard& v : standards) {
                const int deadline =
                    (v.linesPerFrame - kVerticalBlankLine + kFirstDisplayLine + 8 * row) * v.cyclesPerLine - 40 * row;
                if (run.bytes > 0 && elapsed > deadline) late = true;
            }
            at += run.copy ? 4 : 2 + static_cast<std::size_t>(run.bytes);
        }
        if (late) torn.push_back(t);
    }
    return torn;
}

// One way of storing the pictures: records spanning one or two pictures,
// with or without copies; where they go, which pictures are late at the rate.
struct Plan {
    int step = 1;
    std::optional<Placed> placed;
    std::vector<int> late;
    int highestRate = kMaxFramesPerSecond;
};

// The fewest frames any picture gets at the rate: picture k is shown at the
// frame nearest to k x frame rate / fps.
int fewestFramesPerPicture(const VideoStandard& v, int fps) { return v.frameRate256 / (256 * fps); }

Plan makePlan(const Layout& layout, const Clip& clip, int fps, const std::vector<VideoStandard>& standards, int step,
              Copies copies, std::uint16_t tableAddress) {
    Plan p;
    const int count = clip.count();
    p.step = step;
    p.placed = placeRecords(layout, tableAddress + tableBytes(clip, layout.cartridge.has_value()), clip, step, copies);
    if (!p.placed) return p;
    // Every picture must be built within the fewest frames the rate ever
    // gives one, so that the rate holds whatever the phase, on every machine.
    const std::vector<int> cycles = pictureCycles(p.placed->records, clip, step, layout.cartridge.has_value());
    // The tune's play call takes its worst time from every frame, and on a
    // cartridge the interrupt may come through the KERNAL's entry.
    const int play = (layout.tune ? layout.tune->worstPlayCycles + kTuneCallCycles : 0) +
                     (layout.cartridge ? kKernalIrqEntryCycles : 0);
    const auto budget = [&](int rate) {
        int least = std::numeric_limits<int>::max();
        for (const VideoStandard& v : standards) {
            const int frame = cyclesPerFrameLeft(v) - play;
            least = std::min(least, layout.entryPoints ? frame - kHostInterruptCycles
                                                       : fewestFramesPerPicture(v, rate) * frame);
        }
        return least;
    };
    for (int t = 0; t < count; ++t)
        if (cycles[t] > budget(fps)) p.late.push_back(t);
    const int worst = *std::max_element(cycles.begin(), cycles.end());
    p.highestRate = kMinFramesPerSecond;
    for (int rate = kMaxFramesPerSecond; rate > kMinFramesPerSecond; --rate)
        if (budget(rate) >= worst) {
            p.highestRate = rate;
            break;
        }
    return p;
}

// From the least memory to the least time: records from the picture before
// (two a picture) with copies, from two pictures back with copies, from two
// back without; each with copies from a dictionary of the clip first. The
// first that fits and keeps the rate wins; else the one that fits with the
// fewest late pictures.
constexpr std::pair<int, Copies> kPlans[] = {{1, Copies::FromDictionary}, {2, Copies::FromDictionary},
                                             {1, Copies::FromRecords},    {2, Copies::FromRecords},
                                             {2, Copies::None}};
// A cartridge has room to spare and copies nothing: the fastest first.
constexpr std::pair<int, Copies> kCartridgePlans[] = {{2, Copies::None}, {1, Copies::None}};
Plan choosePlan(const Layout& layout, const Clip& clip, int fps, const std::vector<VideoStandard>& standards,
                std::uint16_t tableAddress) {
    std::optional<Plan> fitting;
    using Plans = std::span<const std::pair<int, Copies>>;
    for (auto [step, copies] : layout.cartridge ? Plans(kCartridgePlans) : Plans(kPlans)) {
        Plan p = makePlan(layout, clip, fps, standards, step, copies, tableAddress);
        if (p.placed && p.late.empty()) return p;
        if (p.placed && (!fitting || p.late.size() <= fitting->late.size())) fitting = std::move(p);
    }
    return fitting ? std::move(*fitting) : Plan{};
}

// The most leading pictures that fit in memory, and among them keep the rate
// when `inTime`. More pictures never take less memory, so a binary search
// finds the count; 0 when not even one does.
int leadingThatFit(const Layout& layout, const Clip& clip, int fps, const std::vector<VideoStandard>& standards,
                   std::uint16_t tableAddress, bool inTime) {
    const auto leadingOf = [](const std::vector<ScreenBytes>& all, int n) {
        return all.empty() ? std::vector<ScreenBytes>{} : std::vector<ScreenBytes>(all.begin(), all.begin() + n);
    };
    int fits = 0, fails = clip.count();
    while (fails - fits > 1) {
        const int n = (fits + fails) / 2;
        std::vector<std::vector<ScreenBytes>> leadingSets;
        for (const std::vector<ScreenBytes>* set : clip.sets) leadingSets.push_back(leadingOf(*set, n));
        const std::vector<ScreenBytes> leadingColours = leadingOf(*clip.colours, n);
        Clip leading{{}, &leadingColours};
        for (const auto& set : leadingSets) leading.sets.push_back(&set);
        const Plan p = choosePlan(layout, leading, fps, standards, tableAddress);
        (p.placed && (!inTime || p.late.empty()) ? fits : fails) = n;
    }
    return fits;
}

// The names of the places around the code, for the source.
std::vector<std::pair<std::uint16_t, std::string>> placesOf(const Layout& layout, const Clip& clip,
                                                            const Placed& placed, std::uint16_t tableAddress) {
    std::vector<std::pair<std::uint16_t, std::string>> out{{tableAddress, "vz_record_tables"}};
    const std::size_t count = static_cast<std::size_t>(clip.count()), sets = clip.sets.size();
    const bool packed = !placed.packed.empty();
    for (std::size_t i = 0; i < placed.addresses.size(); ++i) {
        if (packed && placed.addresses[i] >= layout.highDataStart) continue;
        const std::string n = std::to_string(i % count);
        out.push_back({placed.addresses[i], i < count             ? "vz_record_" + n
                                            : i < sets * count    ? "vz_record_second_" + n
                                            : i < (sets + 1) * count && clip.withColours() ? "vz_colour_record_" + n
                                                                                           : "vz_restore_record_" +
                                                                                                 std::to_string(i)});
    }
    for (std::size_t i = 0; i < placed.dictionaryAddresses.size(); ++i)
        if (!packed || placed.dictionaryAddresses[i] < layout.highDataStart)
            out.push_back({placed.dictionaryAddresses[i], "vz_dictionary_" + std::to_string(i)});
    if (clip.withColours())
        out.push_back({static_cast<std::uint16_t>(tableAddress + tableBytes(clip) - kScreenSize), "vz_first_colours"});
    if (packed) out.push_back({placed.packedAt, "vz_packed_records"});
    for (int set = 0; set < layout.sets; ++set) {
        const std::string suffix = set == 0 ? "" : "_second";
        out.push_back({layout.charset[set], "vz_charset" + suffix});
        out.push_back({layout.screen[0][set], "vz_screen_0" + suffix});
        out.push_back({layout.screen[1][set], "vz_screen_1" + suffix});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What a tune may not share: the BASIC line, code and tables, the sets and
// screens, the zero-page pointers (the records keep out of the tune's way).
std::vector<MemoryRange> neededByPlayer(const Layout& layout, std::uint32_t tablesEnd) {
    const std::uint16_t first = layout.asked.loadAddress;
    std::vector<MemoryRange> needed{{"the player's code and tables", first, static_cast<std::uint16_t>(tablesEnd - 1)},
                                    {"the player's pointers", kSource, kDestination + 1}};
    for (const Part& p : layout.parts())
        needed.push_back({p.name, p.address, static_cast<std::uint16_t>(p.address + p.size - 1)});
    return needed;
}

std::vector<std::uint8_t> assemblePlayer(const Layout& layout, int count, int fps, bool once, CharacterMode mode,
                                         const SharedColours& shared, bool colours, int step, std::uint16_t packedAt,
                                         RestoreRecords restoreAt, std::uint16_t& tableAddress) {
    return PlayerAssembler(layout, count, fps, once, layout.entryPoints, mode, shared, colours, step, packedAt,
                           restoreAt)
        .assemble(tableAddress);
}



constexpr std::string_view kCartridgeName = "VE ZOZU";

std::vector<VideoStandard> standardsOf(VideoStandards asked) {
    std::vector<VideoStandard> standards;
    if (asked != VideoStandards::Ntsc) standards.push_back(kPal);
    if (asked != VideoStandards::Pal) standards.push_back(kNtsc);
    return standards;
}

// What the cartridge's start code copies into RAM: the BASIC line's place
// onwards, the code, the tune, the tables, the first colours, the sets and
// screens (the record tables as given, zero while only the size matters).
CartridgeProgram cartridgeProgram(const Layout& layout, const Clip& clip, std::span<const std::uint8_t> code,
                                  std::span<const std::uint8_t> tables,
                                  std::span<const std::uint8_t, 2048> charset, const AlternateFrames& alternate) {
    const ProgramLayout& asked = layout.asked;
    PrgImage image(asked.loadAddress);
    if (asked.loadAddress == kBasicStart) image.place(kBasicStart, BasicStartLine(layout.codeStart));
    if (layout.tune) image.place(layout.tune->loadAddress, layout.tune->data);
    image.place(layout.codeStart, code);
    image.place(layout.cartridge->tables, tables);
    if (clip.withColours())
        image.place(static_cast<std::uint16_t>(layout.cartridge->tables + tables.size()), clip.colours->front());
    image.place(layout.charset[0], charset);
    if (clip.setCount() == 2) image.place(layout.charset[1], alternate.charset);
    for (std::size_t set = 0; set < clip.sets.size(); ++set) {
        image.place(layout.screen[0][set], clip.sets[set]->front());
        image.place(layout.screen[1][set], clip.sets[set]->back());
    }
    const std::vector<std::uint8_t> file = image.fileBytes();
    CartridgeProgram p;
    p.loadAddress = asked.loadAddress;
    p.bytes.assign(file.begin() + 2, file.end());
    p.entry = layout.codeStart;
    p.mode = EasyFlashMode::Rom16K;
    return p;
}

// The player on an EasyFlash: the program in the first banks' low chips,
// the records in the banks after them (see PlayerOptions::cartridge).
AnimationProgram buildCartridge(std::span<const std::uint8_t, 2048> charset, const std::vector<ScreenBytes>& screens,
                                int framesPerSecond, CharacterMode mode, const std::vector<ScreenBytes>& colours,
                                const SharedColours& shared, const PlayerOptions& options, bool searchFit) {
    const std::vector<ScreenBytes>& alternate = options.alternate.screens;
    AnimationProgram result;
    const int count = static_cast<int>(screens.size());
    const bool withColours = !colours.empty();
    Layout layout = layoutOf(options.layout, !alternate.empty());
    if (options.tune) layout.tune = &*options.tune;
    Clip clip{{&screens}, &colours};
    if (!alternate.empty()) clip.sets.push_back(&alternate);
    // Past the screens: the tables, then the copy's entry points from the
    // next page on and the copy after them.
    const std::uint32_t tables = layout.highDataStart, tablesSize = tableBytes(clip, true);
    const std::uint32_t copy = (tables + tablesSize + 0xFF) & ~0xFFu, copySize = 2 * 0x100 + kCopyCodeSize;
    layout.cartridge = CartridgeSource{static_cast<std::uint16_t>(tables), 0};
    layout.copy = {static_cast<std::uint16_t>(copy + 2 * 0x100), static_cast<std::uint16_t>(copy),
                   static_cast<std::uint16_t>(copy + 0x100)};
    const bool once = options.playback == Playback::Once;
    std::uint16_t tableAddress = 0;
    const std::size_t codeSize =
        assemblePlayer(layout, count, framesPerSecond, once, mode, shared, withColours, 1, 0, {}, tableAddress).size();
    const std::uint32_t codeEnd = layout.codeStart + static_cast<std::uint32_t>(codeSize);
    std::vector<Part> parts = layout.parts();
    parts.push_back({"the record tables", static_cast<std::uint16_t>(tables), static_cast<int>(tablesSize), 1, false});
    Part copyPart{"the unrolled copy", static_cast<std::uint16_t>(copy), static_cast<int>(copySize), 1, false};
    copyPart.readWithCartridgeIn = true;
    parts.push_back(copyPart);
    CheckCodeOutOfCartridgeWindow(options.layout, codeEnd);
    CheckParts(parts, options.layout, codeEnd);
    if (options.tune) {
        std::vector<MemoryRange> needed = neededByPlayer(layout, codeEnd);
        needed.push_back({"the record tables and the unrolled copy", static_cast<std::uint16_t>(tables),
                          static_cast<std::uint16_t>(copy + copySize - 1)});
        CheckTuneMemory(*options.tune, needed);
    }
    // The program's size, and so the records' first bank, does not depend on the tables' contents.
    const std::vector<std::uint8_t> code =
        assemblePlayer(layout, count, framesPerSecond, once, mode, shared, withColours, 1, 0, {}, tableAddress);
    const std::vector<std::uint8_t> blankTables(tablesSize - (withColours ? kScreenSize : 0));
    const std::size_t programSize =
        cartridgeProgram(layout, clip, code, blankTables, charset, options.alternate).bytes.size();
    layout.cartridge->firstBank = static_cast<int>((programSize + kCartridgeChipSize - 1) / kCartridgeChipSize);
    const std::vector<VideoStandard> standards = standardsOf(options.standards);
    const Plan plan = layout.cartridge->firstBank < kEasyFlashBanks
                          ? choosePlan(layout, clip, framesPerSecond, standards, tableAddress)
                          : Plan{};
    if (!plan.placed) {
        if (!searchFit || layout.cartridge->firstBank >= kEasyFlashBanks) return result;
        result.framesThatFit = leadingThatFit(layout, clip, framesPerSecond, standards, tableAddress, true);
        if (result.framesThatFit == 0)
            result.framesThatFit = leadingThatFit(layout, clip, framesPerSecond, standards, tableAddress, false);
        return result;
    }
    const Placed& placed = *plan.placed;
    PlayerAssembler player(layout, count, framesPerSecond, once, false, mode, shared, withColours, plan.step, 0, {});
    const std::vector<std::uint8_t> finalCode = player.assemble(tableAddress);
    const std::size_t lists = clip.sets.size() + (withColours ? 1 : 0);
    std::vector<std::uint8_t> table(blankTables.size());
    const std::size_t n = static_cast<std::size_t>(count);
    for (std::size_t list = 0; list < lists; ++list)
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t r = list * n + i;
            table[2 * list * n + i] = static_cast<std::uint8_t>(placed.addresses[r] & 0xFF);
            table[(2 * list + 1) * n + i] = static_cast<std::uint8_t>(placed.addresses[r] >> 8);
            table[(2 * lists + list) * n + i] = static_cast<std::uint8_t>(placed.romAt[r] / kCartridgeWindow);
        }
    const CartridgeProgram program = cartridgeProgram(layout, clip, finalCode, table, charset, options.alternate);
    std::vector<CartridgeBank> banks = EasyFlashStartBanks(program);
    if (static_cast<int>(banks.size()) != layout.cartridge->firstBank)
        throw std::logic_error("the cartridge program changed its size");
    for (CartridgeBank& b : CartridgeRecordBanks(placed.records, placed.romAt, layout.cartridge->firstBank))
        banks.push_back(std::move(b));
    result.file = EasyFlashCrt(kCartridgeName, banks);
    result.cartridgeBanks = static_cast<int>(banks.size());
    result.cartridgeRecordAt.assign(placed.romAt.begin(), placed.romAt.begin() + count);
    result.recordAddress.assign(placed.addresses.begin(), placed.addresses.begin() + count);
    result.tableAddress = tableAddress;
    result.recordStep = plan.step;
    result.lateFrames = plan.late;
    result.highestRate = plan.highestRate;
    if (withColours)
        result.tornColourFrames =
            tornColourPictures(placed.records, count, clip.setCount(), standards, kCartridgeColourDelay);
    result.framesThatFit = count;
    return result;
}

// The program for pictures played as a loop (or once); with `searchFit`,
// names how many leading pictures fit when not all do.
AnimationProgram buildProgram(std::span<const std::uint8_t, 2048> charset, const std::vector<ScreenBytes>& screens,
                              int framesPerSecond, CharacterMode mode, const std::vector<ScreenBytes>& colours,
                              const SharedColours& shared, const PlayerOptions& options, bool searchFit) {
    if (options.cartridge)
        return buildCartridge(charset, screens, framesPerSecond, mode, colours, shared, options, searchFit);
    const std::vector<ScreenBytes>& alternate = options.alternate.screens;
    AnimationProgram result;
    const int count = static_cast<int>(screens.size());
    const bool withColours = !colours.empty();
    Layout layout = layoutOf(options.layout, !alternate.empty());
    layout.entryPoints = options.entryPoints;
    if (options.tune) layout.tune = &*options.tune;
    Clip clip{{&screens}, &colours};
    if (!alternate.empty()) clip.sets.push_back(&alternate);
    // The code's size depends on neither the records nor their number; the
    // longer form (two records a picture) fixes where the tables start.
    std::uint16_t tableAddress = 0;
    const bool once = options.playback == Playback::Once;
    assemblePlayer(layout, count, framesPerSecond, once, mode, shared, withColours, 1, 0, {}, tableAddress);
    CheckParts(layout.parts(), options.layout, tableAddress + tableBytes(clip));
    if (options.tune) CheckTuneMemory(*options.tune, neededByPlayer(layout, tableAddress + tableBytes(clip)));
    const std::vector<VideoStandard> standards = standardsOf(options.standards);
    const Plan plan = choosePlan(layout, clip, framesPerSecond, standards, tableAddress);
    if (!plan.placed) {
        if (!searchFit) return result;
        // Name a count that saves: one that keeps the rate too, where there is one.
        result.framesThatFit = leadingThatFit(layout, clip, framesPerSecond, standards, tableAddress, true);
        if (result.framesThatFit == 0)
            result.framesThatFit = leadingThatFit(layout, clip, framesPerSecond, standards, tableAddress, false);
        return result;
    }
    const auto& addresses = plan.placed->addresses;
    PlayerAssembler player(layout, count, framesPerSecond, once, layout.entryPoints, mode, shared, withColours,
                           plan.step, plan.placed->packedAt, plan.placed->restore);
    const std::vector<std::uint8_t> code = player.assemble(tableAddress);
    result.listing = {player.listing(), placesOf(layout, clip, *plan.placed, tableAddress)};
    result.initAddress = player.initAddress();
    result.nextFrameAddress = player.nextFrameAddress();
    const auto& records = plan.placed->records;
    result.lateFrames = plan.late;
    result.highestRate = plan.highestRate;
    result.recordStep = plan.step;
    if (withColours) result.tornColourFrames = tornColourPictures(records, count, clip.setCount(), standards, 0);

    const std::size_t lists = clip.sets.size() + (withColours ? 1 : 0);
    std::vector<std::uint8_t> table(2 * lists * count);
    for (std::size_t list = 0; list < lists; ++list)
        for (int i = 0; i < count; ++i) {
            const std::uint16_t at = addresses[list * count + i];
            table[2 * list * count + i] = static_cast<std::uint8_t>(at & 0xFF);
            table[(2 * list + 1) * count + i] = static_cast<std::uint8_t>(at >> 8);
        }
    PrgImage image(options.layout.loadAddress);
    if (options.layout.loadAddress == kBasicStart) image.place(kBasicStart, BasicStartLine(layout.codeStart));
    const bool packed = !plan.placed->packed.empty();
    if (options.tune) {
        // Packed, the tune's bytes from past the screens travel in the stream.
        const ProgramTune& tune = *options.tune;
        std::size_t size = tune.data.size();
        if (packed && tune.loadAddress + size > layout.highDataStart)
            size = tune.loadAddress >= layout.highDataStart ? 0 : layout.highDataStart - tune.loadAddress;
        if (size > 0) image.place(tune.loadAddress, std::span(tune.data).first(size));
    }
    image.place(layout.codeStart, code);
    image.place(tableAddress, table);
    if (withColours) image.place(static_cast<std::uint16_t>(tableAddress + table.size()), colours.front());
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!packed || addresses[i] < layout.highDataStart) image.place(addresses[i], records[i]);
    const auto& dictionary = plan.placed->dictionary;
    for (std::size_t i = 0; i < dictionary.size(); ++i)
        if (!packed || plan.placed->dictionaryAddresses[i] < layout.highDataStart)
            image.place(plan.placed->dictionaryAddresses[i], dictionary[i]);
    if (packed) image.place(plan.placed->packedAt, plan.placed->packed);
    image.place(layout.charset[0], charset);
    if (!alternate.empty()) image.place(layout.charset[1], options.alternate.charset);
    for (std::size_t set = 0; set < clip.sets.size(); ++set) {
        image.place(layout.screen[0][set], clip.sets[set]->front());
        image.place(layout.screen[1][set], clip.sets[set]->back());
    }

    result.file = image.fileBytes();
    result.framesThatFit = count;
    result.recordAddress.assign(addresses.begin(), addresses.begin() + count);
    result.tableAddress = tableAddress;
    result.packed = packed;
    return result;
}

// Forth and back: 0 .. n-1, n-2 .. 1.
template <typename T>
std::vector<T> bounced(const std::vector<T>& v, std::size_t n) {
    std::vector<T> out(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
    for (std::size_t i = n - 1; v.size() >= n && i-- > 1;) out.push_back(v[i]);
    return out;
}

// Picture indices of the played order back in the pictures' own, once each.
std::vector<int> pictureIndices(const std::vector<int>& played, int count) {
    std::vector<int> out;
    for (int i : played) out.push_back(i < count ? i : 2 * count - 2 - i);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

constexpr int kMostPingPongPictures = (256 + 2) / 2;

}  // namespace

AnimationProgram BuildAnimationProgram(std::span<const std::uint8_t, 2048> charset,
                                       const std::vector<ScreenBytes>& screens, int framesPerSecond,
                                       CharacterMode mode, const std::vector<ScreenBytes>& colours,
                                       const SharedColours& shared, const PlayerOptions& options) {
    if (framesPerSecond < kMinFramesPerSecond || framesPerSecond > kMaxFramesPerSecond)
        throw std::invalid_argument("frame rate must be 1..50");
    if (screens.empty() || screens.size() > 256) throw std::invalid_argument("an animation has 1..256 pictures");
    if (!colours.empty() && colours.size() != screens.size())
        throw std::invalid_argument("one colour screen per picture, or none");
    const std::vector<ScreenBytes>& alternate = options.alternate.screens;
    if (!alternate.empty() && (alternate.size() != screens.size() || mode != CharacterMode::Multicolour))
        throw std::invalid_argument("a second multicolour screen per picture, or none");
    if (options.playback != Playback::PingPong || screens.size() <= 2)
        return buildProgram(charset, screens, framesPerSecond, mode, colours, shared, options, true);

    // Ping-pong: the loop of the pictures there and back.
    const auto played = [&](std::size_t n) {
        PlayerOptions loop = options;
        loop.playback = Playback::Loop;
        loop.alternate.screens = bounced(alternate, n);
        return buildProgram(charset, bounced(screens, n), framesPerSecond, mode, bounced(colours, n), shared, loop,
                            false);
    };
    const int count = static_cast<int>(screens.size());
    AnimationProgram result;
    if (count <= kMostPingPongPictures) result = played(screens.size());
    if (!result.file.empty()) {
        result.framesThatFit = count;
        result.lateFrames = pictureIndices(result.lateFrames, count);
        result.tornColourFrames = pictureIndices(result.tornColourFrames, count);
        return result;
    }
    // Name a count that saves, as the loop does.
    for (bool inTime : {true, false}) {
        int fits = 0, fails = std::min(count, kMostPingPongPictures) + 1;
        while (fails - fits > 1) {
            const int n = (fits + fails) / 2;
            const AnimationProgram p = played(static_cast<std::size_t>(n));
            (!p.file.empty() && (!inTime || p.lateFrames.empty()) ? fits : fails) = n;
        }
        result.framesThatFit = fits;
        if (fits > 0) break;
    }
    return result;
}

}  // namespace vz::c64
