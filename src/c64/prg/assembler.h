#pragma once
// A small 6502 assembler for the programs the tool writes: the few
// instructions and addressing modes they use, forward and backward labels.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vz::c64 {

enum class Op {
    ADC, AND, ASL, BCC, BCS, BEQ, BMI, BNE, BPL, CLC, CLI, CMP, CPX, CPY, DEC, DEX, DEY, EOR, INC, INX, INY,
    JMP, JSR, LDA, LDX, LDY, LSR, ORA, PHA, PLA, RTI, RTS, SBC, SEC, SEI, STA, STX, STY, TAX, TAY, TXA, TYA,
    CLD, TXS,  // a cold start sets up the stack and binary arithmetic
};

enum class Mode { Implied, Immediate, ZeroPage, Absolute, AbsoluteX, AbsoluteY, IndirectY, Relative, Indirect };

// Opcode byte of an instruction in a mode; throws std::invalid_argument when the
// pair does not exist (or is not in the table).
std::uint8_t Opcode(Op op, Mode mode);
// Bytes after the opcode in a mode.
int OperandSize(Mode mode);

struct Label {
    int id = -1;
};

// What an assembled piece of code is made of, to write it out as source:
// where each instruction starts, which operands name labels, and the labels'
// addresses (and the names some of them were given).
struct Listing {
    struct Instruction {
        std::size_t at;  // offset in the code
        Op op;
        Mode mode;
    };
    enum class Part { Address, Relative, Low, High };
    struct Reference {
        int label;
        int addend;
        Part part;
    };
    std::uint16_t origin = 0;
    std::vector<Instruction> instructions;
    std::map<std::size_t, Reference> references;  // by the operand's offset
    std::vector<int> addresses;                   // per label, -1 when unbound
    std::map<int, std::string> names;             // labels given a name
};

class Assembler {
public:
    explicit Assembler(std::uint16_t origin) : origin_(origin) {}

    std::uint16_t pc() const { return static_cast<std::uint16_t>(origin_ + code_.size()); }

    Label newLabel();
    void bind(Label label);                    // at the current address
    void bindAt(Label label, std::uint16_t address);  // a fixed address outside the code
    std::uint16_t address(Label label) const;  // throws std::logic_error when unbound
    void name(Label label, std::string name) { names_[label.id] = std::move(name); }

    void emit(Op op);                          // implied (LSR is the accumulator form)
    void emit(Op op, Mode mode, int value);    // numeric operand (byte or address)
    void emit(Op op, Mode mode, Label target, int addend = 0);  // operand from a label
    // Immediate low or high byte of a label's address.
    void emitLow(Op op, Label target);
    void emitHigh(Op op, Label target);

    void byte(std::uint8_t b) { code_.push_back(b); }
    void bytes(std::span<const std::uint8_t> b) { code_.insert(code_.end(), b.begin(), b.end()); }

    // Resolves every label use; throws std::logic_error on unbound labels or
    // branches out of reach.
    std::vector<std::uint8_t> finish() const;
    Listing listing() const;

    // Macros: the short sequences the programs repeat, named for what they do.
    // Each may change A and the flags, nothing else unless it says so.
    void store(int address, int value);                 // LDA #value, STA address
    void store(Label address, int value);
    void copy(int from, Label to);                      // LDA from, STA to
    void copy(Label from, int to);
    void setPointer(int zeroPage, std::uint16_t value);  // a 16-bit pointer in zero page
    void setPointer(int zeroPage, Label target);
    // Adds A to the 16-bit pointer at zeroPage; with carryIn, one more (SEC instead of CLC).
    void addToPointer(int zeroPage, bool carryIn = false);
    // LDA from the table at `low` and `high` indexed by X into a zero-page pointer.
    void loadPointer(int zeroPage, Label low, Label high);
    // Pushes A, X and Y / pulls them back in reverse order.
    void saveRegisters();
    void restoreRegisters();

private:
    enum class Use { Absolute, Relative, Low, High };
    struct Fixup {
        std::size_t at;  // offset of the operand in code_
        Label label;
        int addend;
        Use use;
    };
    std::uint16_t origin_;
    std::vector<std::uint8_t> code_;
    std::vector<int> bound_;  // address per label id, -1 when unbound
    std::vector<Fixup> fixups_;
    std::vector<Listing::Instruction> instructions_;
    std::map<int, std::string> names_;
};

}  // namespace vz::c64
