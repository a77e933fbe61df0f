/*
 * Writes character set, screens, colour RAM and register values as labelled source text for one of
 * three assemblers. BuildAsmSource checks the frame counts, derives the display registers from the
 * mode and shared colours, and sends the blocks in a fixed order through a Writer. The Writer
 * appends to one string and takes the spelling of comments, labels, data and constants from a
 * Dialect, so the layout code is the same for the three syntaxes.
 */
#include "c64/export/asm_source.h"

#include <stdexcept>

#include "c64/prg/display_code.h"
#include "c64/prg/memory_map.h"

namespace vz::c64 {

namespace {

// The pieces of text in which the assemblers differ. Number format, indentation and the < and >
// operators are written the same way for them and so are not kept here.
struct Dialect {
    std::string_view comment;     // line comment
    std::string_view labelEnd;    // after a label name
    std::string_view byte;        // data directive
    std::string_view constant;    // before "name = value"
};

Dialect dialectOf(AsmSyntax s) {
    switch (s) {
        case AsmSyntax::Acme: return {";", "", "!byte", ""};
        case AsmSyntax::Ca65: return {";", ":", ".byte", ""};
        case AsmSyntax::KickAssembler: return {"//", ":", ".byte", ".label "};
    }
    // Reached only by a value outside the enum, such as a bad cast.
    throw std::logic_error("unknown assembler syntax");
}

// Two digits from the low eight bits, so 10 gives $0a; a value above 255 would lose its upper
// part.
std::string hex(int v) {
    static const char digits[] = "0123456789abcdef";
    return std::string("$") + digits[(v >> 4) & 15] + digits[v & 15];
}

class Writer {
public:
    explicit Writer(AsmSyntax s) : d_(dialectOf(s)) {}

    void comment(std::string_view text) { out_ += std::string(d_.comment) + " " + std::string(text) + "\n"; }
    void constant(std::string_view name, int value) {
        out_ += std::string(d_.constant) + std::string(name) + " = " + std::to_string(value) + "\n";
    }
    void label(std::string_view name) { out_ += std::string(name) + std::string(d_.labelEnd) + "\n"; }
    void bytes(std::span<const std::uint8_t> data) {
        // Sixteen bytes to a line: a 1000-byte screen takes 62 full lines and one of 8. Empty data
        // writes nothing.
        for (std::size_t at = 0; at < data.size(); at += 16) {
            out_ += "    " + std::string(d_.byte) + " ";
            for (std::size_t n = at; n < std::min(data.size(), at + 16); ++n) {
                if (n > at) out_ += ',';
                out_ += hex(data[n]);
            }
            out_ += "\n";
        }
    }
    // One byte per label: its address's low or high byte.
    void addressBytes(const std::vector<std::string>& labels, char part) {
        for (std::size_t at = 0; at < labels.size(); at += 8) {
            out_ += "    " + std::string(d_.byte) + " ";
            for (std::size_t n = at; n < std::min(labels.size(), at + 8); ++n) {
                if (n > at) out_ += ',';
                // part is '<' or '>', the assembler's low-byte and high-byte operators, so the
                // addresses are resolved when the source is assembled.
                out_ += part;
                out_ += labels[n];
            }
            out_ += "\n";
        }
    }
    // Labelled screens `prefix`_0 .. and their address table `table`_lo,
    // `table`_hi; nothing for none.
    void screens(const std::string& prefix, const std::string& table,
                 const std::vector<std::array<std::uint8_t, 1000>>& list) {
        // Without this an empty list would still leave the two table labels in the output.
        if (list.empty()) return;
        std::vector<std::string> names;
        for (std::size_t f = 0; f < list.size(); ++f) {
            // Names are collected in list order, so entry f of both tables belongs to screen f.
            names.push_back(prefix + "_" + std::to_string(f));
            label(names.back());
            bytes(list[f]);
        }
        label(table + "_lo");
        addressBytes(names, '<');
        label(table + "_hi");
        addressBytes(names, '>');
    }
    void blank() { out_ += "\n"; }
    // Moves the text out, so it is the last call on a Writer.
    std::string take() { return std::move(out_); }

private:
    Dialect d_;
    std::string out_;
};

}  // namespace

// The match is exact, including lower case.
std::optional<AsmSyntax> AsmSyntaxNamed(std::string_view name) {
    if (name == "acme") return AsmSyntax::Acme;
    if (name == "ca65") return AsmSyntax::Ca65;
    if (name == "kickass") return AsmSyntax::KickAssembler;
    return std::nullopt;
}

std::string BuildAsmSource(const AsmData& data, AsmSyntax syntax) {
    // 256 is the most entries an 8-bit index register can reach in the address tables.
    if (data.frames.empty() || data.frames.size() > 256) throw std::invalid_argument("1..256 frames");
    // Colour screens are paired with frames by index, so a partial list is refused; an empty one
    // means the frames have none of their own.
    if (!data.frameColours.empty() && data.frameColours.size() != data.frames.size())
        throw std::invalid_argument("one colour-RAM screen per frame");
    // Supplies the register constants below and the colour RAM fill used when data.colours is
    // absent.
    const DisplayStyle style = DisplayStyle::of(data.mode, data.shared);
    Writer w(syntax);
    w.comment("VE Zozu C64 data: character set, screen, colour RAM, frames and their addresses.");
    w.comment("Place vz_charset on a 2 KB boundary inside the VIC bank, each screen on a 1 KB one.");
    w.blank();
    w.constant("vz_frame_count", static_cast<int>(data.frames.size()));
    w.constant("vz_d016", style.d016);
    w.constant("vz_d021", style.background0);
    w.constant("vz_d022", style.background1);
    w.constant("vz_d023", style.background2);
    // Written only when the frames have registers of their own, so an including program can test
    // whether these names are defined.
    if (data.framesShared) {
        w.constant("vz_frames_d021", data.framesShared->background0);
        w.constant("vz_frames_d022", data.framesShared->background1);
        w.constant("vz_frames_d023", data.framesShared->background2);
        w.constant("vz_frames_colour_ram", data.framesShared->colourRam);
    }
    w.blank();
    w.label("vz_charset");
    w.bytes(data.charset);
    w.label("vz_screen");
    w.bytes(data.screen);
    w.label("vz_colours");
    if (data.colours) {
        w.bytes(*data.colours);
    } else {
        // The block is written even for a single fill value, so vz_colours always labels 1000
        // bytes or whatever kScreenSize holds.
        const std::vector<std::uint8_t> colours(kScreenSize, style.colourRam);
        w.bytes(colours);
    }
    w.screens("vz_frame", "vz_frames", data.frames);
    // Prefix and table name may be equal here because the screens end in a number and the tables
    // in lo or hi.
    w.screens("vz_frame_colours", "vz_frame_colours", data.frameColours);
    if (data.framesCharset) {
        w.label("vz_frames_charset");
        w.bytes(*data.framesCharset);
    }
    // Comes last, so the blocks before it keep their order whether or not it is present.
    if (data.alternate) {
        w.label("vz_alternate_charset");
        w.bytes(data.alternate->charset);
        w.label("vz_alternate_screen");
        w.bytes(data.alternate->screen);
    }
    return w.take();
}

}  // namespace vz::c64
