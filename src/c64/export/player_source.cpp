/*
 * Turns a built player back into assembler text that yields the same bytes. The constructor
 * indexes the listing: instructions by address, operand bytes, and a name for each label. The
 * writer then walks the file from its load address to its end, and at each address prints the
 * labels due there, followed by one instruction or a stretch of data. Instructions take symbolic
 * operands from the listing's references and plain ones from the file's bytes, so listing and file
 * must come from the same build.
 */
#include "c64/export/player_source.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

namespace vz::c64 {

namespace {

// In the order of Op.
constexpr const char* kMnemonics[] = {
    "adc", "and", "asl", "bcc", "bcs", "beq", "bmi", "bne", "bpl", "clc", "cli", "cmp", "cpx", "cpy",
    "dec", "dex", "dey", "eor", "inc", "inx", "iny", "jmp", "jsr", "lda", "ldx", "ldy", "lsr", "ora",
    "pha", "pla", "rti", "rts", "sbc", "sec", "sei", "sta", "stx", "sty", "tax", "tay", "txa", "tya"};
// Catches a missing or extra mnemonic only; the order has to be kept by hand, since instruction()
// indexes the table with the Op value.
static_assert(std::size(kMnemonics) == static_cast<std::size_t>(Op::TYA) + 1);

// `digits` is a minimum: hex(0x801, 4) gives $0801, while a larger value prints all its digits.
// The buffer has room for six.
std::string hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "$%0*x", digits, value);
    return text;
}

struct Dialect {
    const char* labelEnd;
    const char* byte;
    const char* fill;          // "n, 0" follows
    const char* forcedSuffix;  // after the mnemonic, for a 16-bit operand below $100
    const char* forcedPrefix;  // before such an operand
};

Dialect dialectOf(AsmSyntax s) {
    if (s == AsmSyntax::Acme) return {"", "!byte", "!fill", "+2", ""};
    if (s == AsmSyntax::Ca65) return {":", ".byte", ".res", "", "a:"};
    throw std::invalid_argument("the player's source is written for ACME and ca65");
}

// Meant for one use: write() adds to placed_ and moves the text out. It keeps references to the
// program, which must outlive it.
class Source {
public:
    Source(const AnimationProgram& p, AsmSyntax syntax)
        : p_(p), l_(p.listing.code), d_(dialectOf(syntax)), syntax_(syntax),
          load_(static_cast<std::uint32_t>(p.file.at(0) | (p.file.at(1) << 8))),
          end_(load_ + static_cast<std::uint32_t>(p.file.size() - 2)) {
        for (const Listing::Instruction& i : l_.instructions) {
            const std::uint32_t at = l_.origin + static_cast<std::uint32_t>(i.at);
            instructions_[at] = i;
            // A three-byte instruction at $0810 adds $0811 and $0812. No label can be written at
            // these addresses, as they fall in the middle of a source line.
            for (int n = 1; n <= OperandSize(i.mode); ++n) inside_.push_back(at + static_cast<std::uint32_t>(n));
        }
        std::sort(inside_.begin(), inside_.end());
        // Every label the code names: its own name, or one for its address.
        for (const auto& [offset, ref] : l_.references) nameOf(ref.label);
        // Picks up named labels that no instruction refers to, such as vz_next_frame.
        for (const auto& [id, name] : l_.names) nameOf(id);
        for (const auto& [address, name] : p.listing.places) placed_[address].push_back(name);
    }

    std::string write() {
        header();
        std::map<std::string, bool> written;
        for (const auto& [id, name] : names_) {
            // Several label ids can share one name, and a second definition would stop the
            // assembler.
            if (written[name]) continue;
            written[name] = true;
            const std::uint32_t at = static_cast<std::uint32_t>(l_.addresses[id]);
            // A label within the file, at the start of an instruction or at data, is written in
            // place; one elsewhere or on an operand byte becomes an assignment. This loop must
            // finish before the walk below, because labels() and data() both read placed_.
            if (inline_(at)) {
                placed_[at].push_back(name);
            } else {
                out_ += name + " = " + hex(at, 4) + "\n";
            }
        }
        out_ += "\n";
        // For ca65 the address comes from the linker's -S option instead, which the header comment
        // spells out.
        if (syntax_ == AsmSyntax::Acme) out_ += "* = " + hex(load_, 4) + "\n\n";
        std::uint32_t at = load_;
        // Each pass moves on by at least one byte: an instruction has its opcode, and data() stops
        // only at addresses beyond the one it was given.
        while (at < end_) {
            labels(at);
            if (const auto i = instructions_.find(at); i != instructions_.end()) {
                instruction(at, i->second);
                at += 1 + static_cast<std::uint32_t>(OperandSize(i->second.mode));
            } else {
                at = data(at);
            }
        }
        return std::move(out_);
    }

private:
    // Skips the two-byte load address at the front of the file. The index is unchecked, so `a`
    // must lie in load_ up to, but not including, end_.
    std::uint8_t byteAt(std::uint32_t a) const { return p_.file[2 + (a - load_)]; }
    bool inline_(std::uint32_t a) const {
        return a >= load_ && a < end_ && !std::binary_search(inside_.begin(), inside_.end(), a);
    }

    // Names a label once and remembers it. A name given in the listing comes first, then the name
    // of another unnamed label at the same address, then one made from the address: $0a3c becomes
    // vz_l0a3c. The returned reference stays valid, as std::map does not move its entries on
    // insertion.
    const std::string& nameOf(int id) {
        if (const auto n = names_.find(id); n != names_.end()) return n->second;
        if (const auto given = l_.names.find(id); given != l_.names.end()) return names_[id] = given->second;
        const std::uint32_t at = static_cast<std::uint32_t>(l_.addresses.at(id));
        // Unnamed labels at one address share one name.
        for (const auto& [other, name] : names_)
            if (static_cast<std::uint32_t>(l_.addresses[other]) == at && !l_.names.contains(other))
                return names_[id] = name;
        return names_[id] = "vz_l" + hex(at, 4).substr(1);
    }

    void header() {
        const std::string c = ";";
        out_ += c + " VE Zozu animation player: assembled, the bytes of the .prg built with the same settings\n";
        out_ += c + " (acme -f cbm; or ca65, then ld65 -t none -S " + std::to_string(load_) +
                " -D __STACKSTART__=0x10000 -D __STACKSIZE__=0,\n" + c +
                " which leaves out the two-byte load address).\n";
        out_ += c + " Started alone (RUN or SYS " + std::to_string(load_ == 0x0801 ? 2061 : load_) +
                ") it plays with its own raster interrupt until a key.\n";
        out_ += c + " In a program of your own: with interrupts off JSR vz_init once (BASIC and KERNAL ROM are\n";
        out_ += c + " then out, $01 = $35), then JSR vz_next_frame once per frame in the lower border (a raster\n";
        out_ += c + " interrupt at line 251, vectored through $FFFE); it changes A, X, Y and $FB-$FE.\n";
        out_ += c + "\n" + c + " Memory map:\n";
        std::vector<std::pair<std::uint32_t, std::string>> map;
        if (load_ == 0x0801) map.push_back({0x0801, "BASIC line 10 SYS2061"});
        map.push_back({l_.origin, "player code and variables"});
        for (const auto& [address, name] : p_.listing.places) map.push_back({address, name});
        // Sorted because each entry's range is printed as ending one byte before the next entry
        // starts, and the last one's at the end of the file. Unused bytes between two entries thus
        // count towards the first.
        std::sort(map.begin(), map.end());
        for (std::size_t n = 0; n < map.size(); ++n) {
            const std::uint32_t until = n + 1 < map.size() ? map[n + 1].first : end_;
            out_ += c + "   " + hex(map[n].first, 4) + "-" + hex(until - 1, 4) + "  " + map[n].second + "\n";
        }
        out_ += c + "   $e000-$e6ff  the unrolled copy and its entry table, written at start (RAM under the KERNAL)\n";
        out_ += c + "   $fffa-$ffff  interrupt vectors in RAM while playing\n";
        out_ += c + "   $fb-$fe, $22-$23  zero-page pointers\n";
        out_ += c + " Records past " + hex(0xCFFF, 4) +
                " and those packed with them lie in vz_packed_records and are unpacked by vz_init.\n\n";
    }

    void labels(std::uint32_t at) {
        if (const auto names = placed_.find(at); names != placed_.end()) {
            // The listing's places and the code's labels can give one address the same name twice,
            // so duplicates are dropped; different names are all written.
            std::vector<std::string> unique = names->second;
            std::sort(unique.begin(), unique.end());
            unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
            for (const std::string& n : unique) out_ += n + d_.labelEnd + "\n";
        }
    }

    void instruction(std::uint32_t at, const Listing::Instruction& i) {
        std::string op = kMnemonics[static_cast<int>(i.op)];
        const int size = OperandSize(i.mode);
        // References are keyed by the code offset of the operand, one past the opcode.
        const std::size_t offset = i.at + 1;
        const auto ref = l_.references.find(offset);
        std::string operand;
        if (ref != l_.references.end()) {
            const Listing::Reference& r = ref->second;
            // Present for every reference, because the constructor has named them all.
            operand = names_.at(r.label);
            if (r.addend) operand += '+' + std::to_string(r.addend);
            if (r.part == Listing::Part::Low) operand = "<" + operand;
            if (r.part == Listing::Part::High) operand = ">" + operand;
        } else if (size == 1) {
            operand = hex(byteAt(at + 1), 2);
        } else if (size == 2) {
            const unsigned value = byteAt(at + 1) | (byteAt(at + 2) << 8);
            operand = hex(value, 4);
            // Left to itself, an assembler may pick the two-byte zero-page form for such an
            // operand, and everything after it would move down a byte. For $0001 this writes lda+2
            // $0001 for ACME and lda a:$0001 for ca65.
            if (value < 0x100) {
                op += d_.forcedSuffix;
                operand = d_.forcedPrefix + operand;
            }
        }
        switch (i.mode) {
            case Mode::Immediate: operand = "#" + operand; break;
            case Mode::AbsoluteX: operand += ",x"; break;
            case Mode::AbsoluteY: operand += ",y"; break;
            case Mode::IndirectY: operand = "(" + operand + "),y"; break;
            default: break;
        }
        out_ += "    " + op + (operand.empty() ? "" : " " + operand) + "\n";
    }

    // Bytes from `at` up to the next instruction, label or the end; long runs
    // of zeros filled. Returns where it stopped.
    std::uint32_t data(std::uint32_t at) {
        std::uint32_t stop = end_;
        // upper_bound looks strictly past `at`, so a label at `at` itself, already written, does
        // not stop the data before it starts.
        if (const auto i = instructions_.upper_bound(at); i != instructions_.end()) stop = std::min(stop, i->first);
        if (const auto n = placed_.upper_bound(at); n != placed_.end()) stop = std::min(stop, n->first);
        while (at < stop) {
            std::uint32_t zeros = at;
            while (zeros < stop && byteAt(zeros) == 0) ++zeros;
            // The run is measured from `at` only, so zeros in the middle of a line are not seen.
            // With 4 other bytes before 40 zeros, the first line takes 12 of the zeros, and the
            // remaining 28 are too few for a fill.
            if (zeros - at >= 32) {
                out_ += std::string("    ") + d_.fill + " " + std::to_string(zeros - at) + ", 0\n";
                at = zeros;
                continue;
            }
            const std::uint32_t line = std::min(stop, at + 16);
            out_ += std::string("    ") + d_.byte + " ";
            for (std::uint32_t a = at; a < line; ++a) {
                if (a > at) out_ += ',';
                out_ += hex(byteAt(a), 2);
            }
            out_ += "\n";
            at = line;
        }
        return at;
    }

    const AnimationProgram& p_;
    const Listing& l_;
    Dialect d_;
    AsmSyntax syntax_;
    // end_ is the address one past the last byte. It is computed from load_, so load_ must stay
    // declared before it.
    std::uint32_t load_, end_;
    std::map<std::uint32_t, Listing::Instruction> instructions_;
    std::vector<std::uint32_t> inside_;  // operand bytes
    std::map<int, std::string> names_;
    std::map<std::uint32_t, std::vector<std::string>> placed_;  // labels written before the byte at an address
    std::string out_;
};

}  // namespace

std::string BuildPlayerSource(const AnimationProgram& program, AsmSyntax syntax) {
    // The load address is read from the first two bytes.
    if (program.file.size() < 2) throw std::invalid_argument("no player to write");
    return Source(program, syntax).write();
}

}  // namespace vz::c64
