// Inputs at the edges of the file formats, kept as regression cases for the
// fuzzers' targets: each one is either read into a picture no larger than the
// target, or refused with a reason, and never touches memory it should not
// (the sanitizer build runs this too). Inputs that a fuzzer finds to crash or
// break a check go into these tables, as the bytes themselves or as a patch of
// a generated file.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "input/picture_reader.h"
#include "sample_files.h"

namespace vz::hardening {
namespace {

using namespace vz::samples;

// Writes v least significant byte first, the order BMP fields use: 0x80000000 becomes 00 00 00 80.
// It overwrites in place and checks no bounds, so b must already hold at + 4 bytes.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
// The same for PNG fields, most significant byte first: the shift runs 24, 16, 8, 0 as i goes up,
// so 0x7FFFFFFF becomes 7F FF FF FF.
void putBe32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (24 - 8 * i));
}

// make builds the bytes anew on each call, so one decode cannot hand altered input to the next.
struct EdgeInput {
    std::string name;
    std::function<Bytes()> make;
};

// Found by the decode_picture fuzzer: a 52-byte info header (room for three
// colour masks) with alpha bit fields (four masks), cut right after the
// header. The fourth mask was read past the end of the data.
const Bytes kAlphaMaskPastShortHeader{
    0x42, 0x4d, 0x3e, 0x01, 0x00, 0xbe, 0x00, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00, 0x34, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0xf9, 0xff, 0xff, 0xef, 0xff, 0x05, 0x20, 0x00, 0x06, 0x00, 0x00, 0x00,
    0xfc, 0x00, 0x58, 0xf7, 0xe4, 0x1f, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x8a,
    0xa7, 0x00, 0x7f, 0x8a, 0xb2, 0xdc, 0x8a, 0xb2, 0xe3, 0x8b, 0xb3, 0xea, 0xb4, 0x06, 0x8d, 0xb5};

std::vector<EdgeInput> edgeInputs() {
    return {
        {"alpha bit fields after a 52-byte header, cut at the header (fuzzer crash)",
         [] { return kAlphaMaskPastShortHeader; }},
        {"alpha bit fields after a 52-byte header, whole", [] {
             Bytes b = Bmp32BitFields(4, 4);  // 40-byte header and three masks
             b[14] = 52;                      // the masks now belong to the header
             b[30] = 6;                       // alpha bit fields: a fourth mask follows
             // The fourth mask goes in at 14 + 52 = 66, right behind the enlarged header, and
             // pushes the pixels from 66 to 70. The offset field at 10 and the file size at 2 have
             // to follow, or the case would test a wrong offset instead of the fourth mask.
             const Bytes alpha{0, 0, 0, 0xFF};
             b.insert(b.begin() + 66, alpha.begin(), alpha.end());
             put32(b, 10, 70);
             put32(b, 2, std::uint32_t(b.size()));
             return b;
         }},
        {"JPEG start marker only", [] { return Bytes{0xFF, 0xD8, 0xFF}; }},
        {"JPEG start and end, no frame", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xD9}; }},
        {"JPEG segment length 0", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xD9}; }},
        {"JPEG segment running past the end", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0x00}; }},
        {"JPEG frame with no components", [] {
             Bytes j = Jpeg(PatternPicture(16, 16), JpegKind::Grey);
             // Looks for the baseline frame marker FF C0 after the two-byte start marker. Counted
             // from the marker come length (2), precision (4), height (5), width (7) and the
             // number of components (9), hence the bound i + 9.
             for (std::size_t i = 2; i + 9 < j.size(); ++i)
                 if (j[i] == 0xFF && j[i + 1] == 0xC0) {
                     j[i + 9] = 0;
                     break;
                 }
             return j;
         }},
        {"JPEG declaring 1 x 65535", [] { return JpegDeclaring(Jpeg(PatternPicture(16, 16), JpegKind::Grey), 1, 65535); }},
        {"JPEG declaring 65535 x 1", [] { return JpegDeclaring(Jpeg(PatternPicture(16, 16), JpegKind::Grey), 65535, 1); }},
        {"BMP magic only", [] { return Bytes{'B', 'M'}; }},
        {"BMP with height -2^31", [] {
             Bytes b = Bmp24(PatternPicture(4, 4));
             // The height field is at 14 + 8 = 22. As a signed number this is the one value whose
             // negation does not fit 32 bits, which matters because a negative height means a
             // top-down picture that has to be turned positive.
             put32(b, 22, 0x80000000u);
             return b;
         }},
        {"BMP with width 2^31-1", [] {
             Bytes b = Bmp24(PatternPicture(4, 4));
             // At three bytes a pixel the row size no longer fits 32 bits.
             put32(b, 18, 0x7FFFFFFFu);
             return b;
         }},
        {"BMP pixel offset past the end", [] {
             Bytes b = Bmp24(PatternPicture(4, 4));
             // The offset lies 16 below 2^32, so adding more than 15 to it in 32 bits would wrap
             // round to a small position that looks valid.
             put32(b, 10, 0xFFFFFFF0u);
             return b;
         }},
        {"BMP info header size 2^32-1", [] {
             Bytes b = Bmp24(PatternPicture(4, 4));
             // Added to the 14-byte file header in 32 bits, this size wraps to 13, a position
             // inside the file.
             put32(b, 14, 0xFFFFFFFFu);
             return b;
         }},
        {"BMP with 0 bits per pixel", [] {
             Bytes b = Bmp24(PatternPicture(4, 4));
             b[28] = 0;
             return b;
         }},
        {"8-bit BMP claiming 2^32-1 palette entries", [] {
             Bytes b = BmpPalette8(8, 8, false);
             // The count of colours used is at 46; at four bytes an entry the table size does not
             // fit 32 bits either.
             put32(b, 46, 0xFFFFFFFFu);
             return b;
         }},
        {"RLE BMP ending in a delta", [] {
             Bytes b = BmpPalette8(8, 8, true);
             // The two bytes taken off are the end code; the delta code 0 2 put in their place
             // needs two more bytes, right and down, that are not there.
             b.resize(b.size() - 2);
             b.insert(b.end(), {0, 2});
             return b;
         }},
        {"RLE BMP with a delta far outside", [] {
             Bytes b = BmpPalette8(8, 8, true);
             b.resize(b.size() - 2);
             // The delta moves 255 columns and 255 rows on an 8 x 8 picture; the run of four 7s
             // after it would then write far outside.
             b.insert(b.end(), {0, 2, 255, 255, 4, 7, 0, 1});
             return b;
         }},
        {"RLE BMP with a literal run past the row", [] {
             Bytes b = BmpPalette8(8, 8, true);
             b.resize(b.size() - 2);
             // A literal of 200 indices for a row of 8. All 200 bytes are present and the count is
             // even, so no padding is due and only the row's width is broken.
             b.insert(b.end(), {0, 200});
             b.insert(b.end(), 200, 3);
             b.insert(b.end(), {0, 1});
             return b;
         }},
        {"bit-field BMP with empty masks", [] {
             Bytes b = Bmp32BitFields(4, 4);
             // The three masks follow the 14 + 40 header bytes, at 54, 58 and 62. A mask of zero
             // has no lowest set bit, so code that shifts until it finds one would never stop.
             put32(b, 54, 0);
             put32(b, 58, 0);
             put32(b, 62, 0);
             return b;
         }},
        {"bit-field BMP with overlapping masks", [] {
             Bytes b = Bmp32BitFields(4, 4);
             put32(b, 54, 0xFFFFFFFFu);
             put32(b, 58, 0xFFFFFFFFu);
             // Bits 0 and 31 only: a mask with a gap, which also shares both bits with the other
             // two.
             put32(b, 62, 0x80000001u);
             return b;
         }},
        {"PNG signature only", [] { return Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }},
        {"PNG declaring 2^31-1 x 2^31-1", [] {
             Bytes p = Png(PatternPicture(4, 4));
             // Width and height come after the 8-byte signature and the chunk's length and type,
             // at 16 and 20; their product needs 62 bits.
             putBe32(p, 16, 0x7FFFFFFFu);
             putBe32(p, 20, 0x7FFFFFFFu);
             return p;
         }},
        {"PNG with a chunk length of 2^31", [] {
             Bytes p = Png(PatternPicture(4, 4));
             // Signature (8) and first chunk (4 + 4 + 13 + 4 = 25) end at 33, where the next
             // chunk's length stands. Read as a signed number, 2^31 is negative.
             putBe32(p, 33, 0x80000000u);
             return p;
         }},
        {"GIF header only", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a'}; }},
        {"GIF with a colour table past the end", [] {
             Bytes g = Gif(4, 4);
             // The top bit announces a global colour table and the low three bits, 7, give it
             // 2^(7+1) = 256 colours, or 768 bytes; after the 13-byte header only 7 bytes are
             // left.
             g[10] = 0x87;
             g.resize(20);
             return g;
         }},
        {"GIF declaring 65535 x 65535", [] {
             Bytes g = Gif(4, 4);
             g[6] = g[7] = g[8] = g[9] = 0xFF;
             return g;
         }},
        {"GIF image larger than its screen", [] {
             Bytes g = Gif(4, 4);
             // The 13 header bytes and a table of 4 x 3 bytes put the image descriptor at 25, with
             // its width at +5 and +6. FF 7F reads as 32767 on a screen 4 wide.
             g[13 + 12 + 5] = 0xFF;  // image width, low byte
             g[13 + 12 + 6] = 0x7F;
             return g;
         }},
    };
}

TEST(FuzzRegression, EdgeInputsDecodeWithinBoundsOrAreRefused) {
    struct Target {
        int width, height;
    };
    for (const EdgeInput& input : edgeInputs())
        for (Target t : {Target{320, 200}, Target{128, 128}, Target{512, 128}}) {
            SCOPED_TRACE(input.name + " into " + std::to_string(t.width) + "x" + std::to_string(t.height));
            const Bytes bytes = input.make();
            // The output starts as a small picture with one marked pixel, so that a decoder which
            // clears, resizes or partly fills it before refusing is noticed below.
            Picture out(2, 2);
            out.setPixel(1, 0, 0xABCDEF);
            const Picture before = out;
            const Status s = DecodePicture(bytes, t.width, t.height, out);
            if (s.ok) {
                EXPECT_FALSE(out.empty());
                EXPECT_LE(out.width(), t.width);
                EXPECT_LE(out.height(), t.height);
            } else {
                EXPECT_FALSE(s.message.empty());
                EXPECT_TRUE(out == before) << "a refused input changed the output";
            }
        }
}

// Argument lists at the edges of the option parser: each is parsed to a
// result (never an exception or an exit), and accepted values are in range.
TEST(FuzzRegression, EdgeArgumentListsParseToAResult) {
    // Some lists sit just past a limit: 18446744073709551616 is 2^64, one more than 64 unsigned
    // bits hold, and two pictures from source frame 255 would need frame 256.
    const std::vector<std::vector<std::string>> lists{
        {"--iterations=-0"},
        {"--iterations", "0x3f"},
        {"--iterations", "1e1"},
        {"--iterations", "99999999999999999999"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--source-frame", "255", "a", "b"},
        {"--source-frame", "255", "a", "b", "c"},
        {"--block-mode", ""},
        {"--block-mode=16x16", "--block-mode=8x8"},
        {"--", "--help"},
        {"-", "--process"},
        {"--fps", "0"},
        {std::string(1, '\xff'), "--prg"},
        {"--init"},
        {"--vqframe="},
    };
    for (const auto& list : lists) {
        std::vector<const char*> argv{"vezozu-cli"};
        std::string shown;
        for (const std::string& a : list) {
            // The pointers lead into the strings of lists, which outlive the parse. No null closes
            // the array, so the count passed to parseOptions is its only end.
            argv.push_back(a.c_str());
            shown += " [" + a + "]";
        }
        SCOPED_TRACE(shown);
        cli::ParseResult r;
        ASSERT_NO_THROW(r = cli::parseOptions(int(argv.size()), argv.data()));
        // An outcome other than Run has to bring a text to show; its options are not looked at.
        if (r.outcome != cli::ParseOutcome::Run) {
            EXPECT_FALSE(r.text.empty());
            continue;
        }
        const cli::Options& o = r.options;
        EXPECT_GE(o.iterations, 0);
        EXPECT_LE(o.iterations, 63);
        EXPECT_GE(o.sourceFrame, 1);
        // The last picture's frame counts, not just the first: two pictures from 254 end at 254 +
        // 2 - 1 = 255, the highest allowed.
        EXPECT_LE(o.sourceFrame + int(o.pictures.size()) - 1, 255);
        EXPECT_GE(o.fps, 1);
        EXPECT_LE(o.fps, 50);
        EXPECT_GE(o.blockMode, 0);
        EXPECT_LE(o.blockMode, 2);
    }
}

}  // namespace
}  // namespace vz::hardening
