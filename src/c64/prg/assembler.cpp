/*
 * Turns calls that each name a 6502 instruction into machine code in one growing byte buffer, and
 * resolves labels once all addresses are known. A label is an index into a list of addresses, so
 * code may refer to it before it is bound. Such an operand is emitted as zero bytes with a fixup
 * that says where it sits and which part of the address it needs. finish() fills these in on a
 * copy of the buffer, and listing() hands out the same records in symbolic form. Helpers such as
 * store, copy and addToPointer are short fixed sequences built on emit, and they overwrite the
 * accumulator.
 */
#include "c64/prg/assembler.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace vz::c64 {

namespace {

using Key = std::pair<Op, Mode>;

// Holds just the instruction forms listed here, so a new one needs a row before emit accepts it.
// The accumulator shifts (ASL, LSR) are filed under Implied, since they take no operand byte. The
// map is built on the first call and shared afterwards.
const std::map<Key, std::uint8_t>& opcodeTable() {
    using enum Op;
    using enum Mode;
    static const std::map<Key, std::uint8_t> table{
        {{ADC, Immediate}, 0x69}, {{ADC, ZeroPage}, 0x65}, {{ADC, Absolute}, 0x6D}, {{ADC, AbsoluteX}, 0x7D},
        {{AND, Immediate}, 0x29}, {{AND, ZeroPage}, 0x25}, {{AND, Absolute}, 0x2D},
        {{ASL, Implied}, 0x0A},
        {{BCC, Relative}, 0x90}, {{BCS, Relative}, 0xB0}, {{BEQ, Relative}, 0xF0}, {{BMI, Relative}, 0x30},
        {{BNE, Relative}, 0xD0}, {{BPL, Relative}, 0x10},
        {{CLC, Implied}, 0x18}, {{SEC, Implied}, 0x38}, {{CLI, Implied}, 0x58}, {{SEI, Implied}, 0x78},
        {{CMP, Immediate}, 0xC9}, {{CMP, ZeroPage}, 0xC5}, {{CMP, Absolute}, 0xCD},
        {{CPX, Immediate}, 0xE0}, {{CPX, Absolute}, 0xEC}, {{CPY, Immediate}, 0xC0}, {{CPY, Absolute}, 0xCC},
        {{DEC, ZeroPage}, 0xC6}, {{DEC, Absolute}, 0xCE}, {{INC, ZeroPage}, 0xE6}, {{INC, Absolute}, 0xEE},
        {{DEX, Implied}, 0xCA}, {{DEY, Implied}, 0x88}, {{INX, Implied}, 0xE8}, {{INY, Implied}, 0xC8},
        {{EOR, Immediate}, 0x49}, {{EOR, Absolute}, 0x4D}, {{CMP, AbsoluteX}, 0xDD},
        {{JMP, Absolute}, 0x4C}, {{JSR, Absolute}, 0x20}, {{RTS, Implied}, 0x60},
        {{RTI, Implied}, 0x40},
        {{LDA, Immediate}, 0xA9}, {{LDA, ZeroPage}, 0xA5}, {{LDA, Absolute}, 0xAD}, {{LDA, AbsoluteX}, 0xBD},
        {{LDA, AbsoluteY}, 0xB9}, {{LDA, IndirectY}, 0xB1},
        {{LDX, Immediate}, 0xA2}, {{LDX, Absolute}, 0xAE}, {{LDY, Immediate}, 0xA0}, {{LDY, Absolute}, 0xAC},
        {{LSR, Implied}, 0x4A},
        {{ORA, Immediate}, 0x09}, {{ORA, Absolute}, 0x0D},
        {{PHA, Implied}, 0x48}, {{PLA, Implied}, 0x68},
        {{SBC, Immediate}, 0xE9}, {{SBC, Absolute}, 0xED}, {{SBC, IndirectY}, 0xF1},
        {{STA, ZeroPage}, 0x85}, {{STA, Absolute}, 0x8D}, {{STA, AbsoluteX}, 0x9D}, {{STA, AbsoluteY}, 0x99},
        {{STA, IndirectY}, 0x91},
        {{STX, ZeroPage}, 0x86}, {{STX, Absolute}, 0x8E}, {{STY, ZeroPage}, 0x84}, {{STY, Absolute}, 0x8C},
        {{TAX, Implied}, 0xAA}, {{TAY, Implied}, 0xA8}, {{TXA, Implied}, 0x8A}, {{TYA, Implied}, 0x98},
        {{CLD, Implied}, 0xD8}, {{TXS, Implied}, 0x9A}, {{JMP, Indirect}, 0x6C},
    };
    return table;
}

}  // namespace

int OperandSize(Mode mode) {
    switch (mode) {
        case Mode::Implied: return 0;
        case Mode::Immediate:
        case Mode::ZeroPage:
        case Mode::IndirectY:
        case Mode::Relative: return 1;
        // Absolute, indexed absolute and Indirect modes end up here. A new mode with a one-byte
        // operand needs its own case above, or emit would write a byte too many.
        default: return 2;
    }
}

std::uint8_t Opcode(Op op, Mode mode) {
    const auto& table = opcodeTable();
    const auto it = table.find({op, mode});
    if (it == table.end()) throw std::invalid_argument("6502: no such instruction form");
    return it->second;
}

Label Assembler::newLabel() {
    // -1 marks a label as unbound; real addresses are never negative, so the sign alone tells the
    // two apart.
    bound_.push_back(-1);
    return Label{static_cast<int>(bound_.size()) - 1};
}

void Assembler::bind(Label label) { bindAt(label, pc()); }

// Binds to any address, also one outside the emitted code, such as a table placed elsewhere. A
// label keeps its first address: a second bind throws.
void Assembler::bindAt(Label label, std::uint16_t address) {
    if (label.id < 0 || label.id >= static_cast<int>(bound_.size())) throw std::logic_error("6502: unknown label");
    if (bound_[label.id] >= 0) throw std::logic_error("6502: label bound twice");
    bound_[label.id] = address;
}

std::uint16_t Assembler::address(Label label) const {
    if (label.id < 0 || label.id >= static_cast<int>(bound_.size()) || bound_[label.id] < 0)
        throw std::logic_error("6502: unbound label");
    return static_cast<std::uint16_t>(bound_[label.id]);
}

void Assembler::emit(Op op) {
    // Recorded before the opcode is written, so the size is still the offset of the instruction
    // itself. The other emitters keep this order too.
    instructions_.push_back({code_.size(), op, Mode::Implied});
    byte(Opcode(op, Mode::Implied));
}

void Assembler::emit(Op op, Mode mode, int value) {
    if (mode == Mode::Relative) throw std::logic_error("6502: branches take a label");
    instructions_.push_back({code_.size(), op, mode});
    byte(Opcode(op, mode));
    const int size = OperandSize(mode);
    if (size == 1 && (value < 0 || value > 0xFF)) throw std::logic_error("6502: byte operand out of range");
    if (size == 2 && (value < 0 || value > 0xFFFF)) throw std::logic_error("6502: address out of range");
    // The 6502 wants the low byte first: $D018 is written as 18 D0.
    if (size >= 1) byte(static_cast<std::uint8_t>(value & 0xFF));
    if (size == 2) byte(static_cast<std::uint8_t>(value >> 8));
}

void Assembler::emit(Op op, Mode mode, Label target, int addend) {
    instructions_.push_back({code_.size(), op, mode});
    byte(Opcode(op, mode));
    const Use use = mode == Mode::Relative ? Use::Relative : Use::Absolute;
    // The operand's length must be fixed now, while the address may still be unknown, so a label
    // always takes two bytes here and a zero-page mode is refused.
    if (use == Use::Absolute && OperandSize(mode) != 2) throw std::logic_error("6502: label needs an absolute mode");
    fixups_.push_back({code_.size(), target, addend, use});
    byte(0);
    if (use == Use::Absolute) byte(0);
}

void Assembler::emitLow(Op op, Label target) {
    instructions_.push_back({code_.size(), op, Mode::Immediate});
    byte(Opcode(op, Mode::Immediate));
    fixups_.push_back({code_.size(), target, 0, Use::Low});
    byte(0);
}

void Assembler::emitHigh(Op op, Label target) {
    instructions_.push_back({code_.size(), op, Mode::Immediate});
    byte(Opcode(op, Mode::Immediate));
    fixups_.push_back({code_.size(), target, 0, Use::High});
    byte(0);
}

// Leaves value in the accumulator. Addresses below $100 get the shorter zero-page form:
// store(0xFB, 5) gives A9 05 85 FB.
void Assembler::store(int address, int value) {
    emit(Op::LDA, Mode::Immediate, value);
    emit(Op::STA, address < 0x100 ? Mode::ZeroPage : Mode::Absolute, address);
}

void Assembler::store(Label address, int value) {
    emit(Op::LDA, Mode::Immediate, value);
    emit(Op::STA, Mode::Absolute, address);
}

void Assembler::copy(int from, Label to) {
    emit(Op::LDA, from < 0x100 ? Mode::ZeroPage : Mode::Absolute, from);
    emit(Op::STA, Mode::Absolute, to);
}

void Assembler::copy(Label from, int to) {
    emit(Op::LDA, Mode::Absolute, from);
    emit(Op::STA, to < 0x100 ? Mode::ZeroPage : Mode::Absolute, to);
}

void Assembler::setPointer(int zeroPage, std::uint16_t value) {
    store(zeroPage, value & 0xFF);
    store(zeroPage + 1, value >> 8);
}

void Assembler::setPointer(int zeroPage, Label target) {
    emitLow(Op::LDA, target);
    emit(Op::STA, Mode::ZeroPage, zeroPage);
    emitHigh(Op::LDA, target);
    emit(Op::STA, Mode::ZeroPage, zeroPage + 1);
}

// Adds the accumulator to the 16-bit pointer, plus one more with carryIn. With the pointer at
// $20F0 and A = $20, the low byte becomes $10 with carry set, so INC raises the high byte to $21.
// A ends as the new low byte.
void Assembler::addToPointer(int zeroPage, bool carryIn) {
    const Label noCarry = newLabel();
    emit(carryIn ? Op::SEC : Op::CLC);
    emit(Op::ADC, Mode::ZeroPage, zeroPage);
    emit(Op::STA, Mode::ZeroPage, zeroPage);
    emit(Op::BCC, Mode::Relative, noCarry);
    emit(Op::INC, Mode::ZeroPage, zeroPage + 1);
    bind(noCarry);
}

// X selects the entry; low and high bytes come from two separate tables, so one index serves both.
void Assembler::loadPointer(int zeroPage, Label low, Label high) {
    emit(Op::LDA, Mode::AbsoluteX, low);
    emit(Op::STA, Mode::ZeroPage, zeroPage);
    emit(Op::LDA, Mode::AbsoluteX, high);
    emit(Op::STA, Mode::ZeroPage, zeroPage + 1);
}

// A goes first because TXA and TYA overwrite it. restoreRegisters must pull in the reverse order,
// with the stack level unchanged in between.
void Assembler::saveRegisters() {
    emit(Op::PHA);
    emit(Op::TXA);
    emit(Op::PHA);
    emit(Op::TYA);
    emit(Op::PHA);
}

void Assembler::restoreRegisters() {
    emit(Op::PLA);
    emit(Op::TAY);
    emit(Op::PLA);
    emit(Op::TAX);
    emit(Op::PLA);
}

Listing Assembler::listing() const {
    Listing l;
    l.origin = origin_;
    l.instructions = instructions_;
    l.addresses = bound_;
    l.names = names_;
    for (const Fixup& f : fixups_) {
        const auto part = f.use == Use::Absolute   ? Listing::Part::Address
                          : f.use == Use::Relative ? Listing::Part::Relative
                          : f.use == Use::Low      ? Listing::Part::Low
                                                   : Listing::Part::High;
        // Keyed by the operand's offset, one past the opcode's. Unbound labels do not throw here,
        // but stay -1 in the addresses.
        l.references[f.at] = {f.label.id, f.addend, part};
    }
    return l;
}

// Patches a copy, so the assembler's own buffer keeps its zero placeholders. Throws if a label in
// use was never bound.
std::vector<std::uint8_t> Assembler::finish() const {
    std::vector<std::uint8_t> out = code_;
    for (const Fixup& f : fixups_) {
        const int target = address(f.label) + f.addend;
        switch (f.use) {
            case Use::Absolute:
                out[f.at] = static_cast<std::uint8_t>(target & 0xFF);
                out[f.at + 1] = static_cast<std::uint8_t>((target >> 8) & 0xFF);
                break;
            case Use::Relative: {
                // Branches count from the instruction after them, which is one byte past the
                // operand. In addToPointer, BCC skips the two-byte INC, so its offset is 2; a jump
                // back by 3 is stored as $FD.
                const int next = origin_ + static_cast<int>(f.at) + 1;
                const int offset = target - next;
                if (offset < -128 || offset > 127) throw std::logic_error("6502: branch out of reach");
                out[f.at] = static_cast<std::uint8_t>(offset & 0xFF);
                break;
            }
            case Use::Low: out[f.at] = static_cast<std::uint8_t>(target & 0xFF); break;
            case Use::High: out[f.at] = static_cast<std::uint8_t>((target >> 8) & 0xFF); break;
        }
    }
    return out;
}

}  // namespace vz::c64
