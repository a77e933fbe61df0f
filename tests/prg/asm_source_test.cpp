// The assembler source, assembled by the independent assemblers (ACME, and
// ca65 with ld65), gives the same bytes as the binary exports.
#include <gtest/gtest.h>

#include <memory>

#include "app/commands/save_c64.h"
#include "app/commands/save_prg.h"
#include "c64/export/asm_source.h"
#include "c64/prg/display_code.h"
#include "c64/prg/frame_codes.h"
#include "external_tools.h"
#include "prg_test_support.h"
#include "temp_folder.h"

namespace vz {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Must equal the $4000 that main.a and plain.cfg assemble at: the frame table holds absolute
// addresses, so it matches at no other origin.
constexpr int kOrigin = 0x4000;

// Members are initialised in the order declared, so ws and display exist before app is built from
// them, and outlive it on destruction.
struct Session {
    Workspace ws;
    NullDisplay display;
    Application app{ws, display};
    test::TempFolder dir;

    // The views are refreshed last, once the codebook, frames and settings are in place. The mode
    // passed to expected() has to agree with hires here.
    Session(int frames, bool hires) {
        prgtest::FillCodebook(ws, 12);
        prgtest::FillFrames(ws, 1, frames, 3);
        ws.settings.FrameCount = frames;
        ws.settings.SourceLoaded = 1;
        ws.settings.HiresMode = hires ? 1 : 0;
        ws.settings.TwoColours = hires ? 1 : 0;
        app.views.ShowCodebook8x8();
        app.views.RefreshFromSource();
    }

    // What the assembled data must hold at kOrigin: the binary exports, the
    // colour RAM the viewer sets, each training frame, the address table.
    Bytes expected(c64::CharacterMode mode) {
        const auto frames = c64::EncodeTrainingFrameCodes(ws, ws.settings.trainingFrameCount());
        EXPECT_TRUE(SaveC64Codebook(app, dir / "c.vqcodebook").ok);
        EXPECT_TRUE(SaveC64VQFrame(app, dir / "s.vqframe").ok);
        Bytes out = prgtest::ReadFileBytes(dir / "c.vqcodebook");
        if (mode == c64::CharacterMode::Hires) {
            // Two colours pack one bit per pixel, as the programs hold it.
            const Bytes viewer = (SaveC64Program(app, dir / "v.prg"), prgtest::ReadFileBytes(dir / "v.prg"));
            // Skips the two load-address bytes, then takes $2000-$27FF of a program loaded at
            // $0801: file offsets 6145 up to, not including, 8193. In hires mode these 2048 bytes
            // replace the codebook export read above.
            out.assign(viewer.begin() + 2 + (0x2000 - 0x0801), viewer.begin() + 2 + (0x2800 - 0x0801));
        }
        const Bytes screen = prgtest::ReadFileBytes(dir / "s.vqframe");
        out.insert(out.end(), screen.begin(), screen.end());
        out.insert(out.end(), 1000, c64::DisplayStyle::of(mode).colourRam);
        for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
        // The frames follow 2048 bytes of characters, 1000 of screen and 1000 of colour: $4000 +
        // 4048 = $4FD0.
        const int first = kOrigin + 2048 + 1000 + 1000;
        // All low bytes come first, then all high bytes. Three frames lie at $4FD0, $53B8 and
        // $57A0, so the table is D0 B8 A0, then 4F 53 57.
        for (int part : {0, 8})
            for (std::size_t f = 0; f < frames.size(); ++f)
                out.push_back(static_cast<std::uint8_t>(((first + 1000 * static_cast<int>(f)) >> part) & 0xFF));
        return out;
    }
};

struct AsmCase {
    int frames;
    bool hires;
};

class AsmSource : public ::testing::TestWithParam<AsmCase> {};

TEST_P(AsmSource, AcmeAssemblesTheBinaryExports) {
    if (!prgtest::ToolAvailable("acme")) GTEST_SKIP() << "acme is not installed (Debian package acme)";
    const AsmCase c = GetParam();
    auto s = std::make_unique<Session>(c.frames, c.hires);
    ASSERT_TRUE(SaveC64AssemblerSource(s->app, s->dir / "data.a", c64::AsmSyntax::Acme).ok);
    // The temporary stream closes at the end of the statement, so main.a is complete on disk
    // before the assembler opens it.
    std::ofstream(s->dir / "main.a") << "* = $4000\n!source \"data.a\"\n";
    // The plain format writes no load address, so out.bin begins directly with the character set.
    ASSERT_TRUE(prgtest::RunTool(s->dir.path(), "acme -f plain -o out.bin main.a")) << prgtest::ToolOutput(s->dir.path());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both byte vectors.
    EXPECT_TRUE(prgtest::ReadFileBytes(s->dir / "out.bin") == s->expected(c.hires ? c64::CharacterMode::Hires
                                                                              : c64::CharacterMode::Multicolour));
}

TEST_P(AsmSource, Ca65AndLd65AssembleTheBinaryExports) {
    // ca65 only makes an object file and ld65 turns it into bytes at an address, so the test needs
    // both.
    if (!prgtest::ToolAvailable("ca65") || !prgtest::ToolAvailable("ld65"))
        GTEST_SKIP() << "ca65/ld65 are not installed (Debian package cc65)";
    const AsmCase c = GetParam();
    auto s = std::make_unique<Session>(c.frames, c.hires);
    ASSERT_TRUE(SaveC64AssemblerSource(s->app, s->dir / "data.s", c64::AsmSyntax::Ca65).ok);
    std::ofstream(s->dir / "main.s") << ".segment \"DATA\"\n.include \"data.s\"\n";
    // RAM runs from $4000 to the end of the address space, and %O stands for the linker's -o name.
    // Thirty frames need 4048 + 30000 + 60 = 34108 bytes, well within $C000.
    std::ofstream(s->dir / "plain.cfg") << "MEMORY { RAM: start = $4000, size = $C000, file = %O; }\n"
                                           "SEGMENTS { DATA: load = RAM, type = rw; }\n";
    ASSERT_TRUE(prgtest::RunTool(s->dir.path(), "ca65 -o main.o main.s && ld65 -C plain.cfg -o out.bin main.o"))
        << prgtest::ToolOutput(s->dir.path());
    EXPECT_TRUE(prgtest::ReadFileBytes(s->dir / "out.bin") == s->expected(c.hires ? c64::CharacterMode::Hires
                                                                              : c64::CharacterMode::Multicolour));
}

// The prefix names this suite Cases/AsmSource, apart from the plain AsmSource tests below.
INSTANTIATE_TEST_SUITE_P(Cases, AsmSource,
                         ::testing::Values(AsmCase{1, false}, AsmCase{3, false}, AsmCase{2, true}, AsmCase{30, false}));

TEST(AsmSource, KickAssemblerDialect) {
    // No KickAssembler in Debian: its dialect is held to its manual's forms.
    auto s = std::make_unique<Session>(2, false);
    ASSERT_TRUE(SaveC64AssemblerSource(s->app, s->dir / "data.asm", c64::AsmSyntax::KickAssembler).ok);
    std::ifstream in(s->dir / "data.asm");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Searching backwards from position 0 can match only at the very start, so the file has to
    // open with a // comment.
    EXPECT_EQ(text.rfind("// ", 0), 0u);
    EXPECT_NE(text.find("\n.label vz_frame_count = 2\n"), std::string::npos);
    EXPECT_NE(text.find("\nvz_charset:\n    .byte $"), std::string::npos);
    EXPECT_NE(text.find("\nvz_frames_lo:\n    .byte <vz_frame_0,<vz_frame_1\n"), std::string::npos);
    EXPECT_NE(text.find("\nvz_frames_hi:\n    .byte >vz_frame_0,>vz_frame_1\n"), std::string::npos);
    // A semicolon opens a comment in ACME and ca65 source, so none may turn up in this dialect.
    EXPECT_EQ(text.find(';'), std::string::npos);
}

// Frames in other multicolour registers than the screen's name their own; by
// default the source holds only the screen's.
TEST(AsmSource, FramesInOtherGreysNameTheirRegisters) {
    const std::array<std::uint8_t, 2048> charset{};
    const std::array<std::uint8_t, 1000> screen{};
    c64::AsmData data{charset, screen, {screen}, c64::CharacterMode::Multicolour};
    data.shared = {15, 11, 12, 9};
    const std::string plain = c64::BuildAsmSource(data, c64::AsmSyntax::Acme);
    EXPECT_NE(plain.find("\nvz_d021 = 15\n"), std::string::npos);
    // The shortened name covers vz_frames_d021, vz_frames_d022 and vz_frames_d023 at once.
    EXPECT_EQ(plain.find("vz_frames_d02"), std::string::npos);
    EXPECT_EQ(plain.find("vz_frames_colour_ram"), std::string::npos);
    // Only the first and last values differ from data.shared, yet all four are expected below,
    // while vz_d021 keeps the screen's 15.
    data.framesShared = c64::SharedColours{1, 11, 12, 8};
    const std::string own = c64::BuildAsmSource(data, c64::AsmSyntax::Acme);
    for (const char* line : {"\nvz_d021 = 15\n", "\nvz_frames_d021 = 1\n", "\nvz_frames_d022 = 11\n",
                             "\nvz_frames_d023 = 12\n", "\nvz_frames_colour_ram = 8\n"})
        EXPECT_NE(own.find(line), std::string::npos) << line;
}

TEST(AsmSource, RefusedAsTheProgramsAre) {
    auto s = std::make_unique<Session>(2, false);
    // The same two-frame session exports in the KickAssembler test, so the block mode alone causes
    // the refusal.
    s->ws.settings.BlockMode = BlockKind::Block16x16;
    EXPECT_FALSE(SaveC64AssemblerSource(s->app, s->dir / "x.a", c64::AsmSyntax::Acme).ok);
    EXPECT_FALSE(std::filesystem::exists(s->dir / "x.a"));
}

TEST(BinaryExports, LoadAddressGoesBeforeTheSameBytes) {
    auto s = std::make_unique<Session>(1, false);
    ASSERT_TRUE(SaveC64Codebook(s->app, s->dir / "c").ok);
    ASSERT_TRUE(SaveC64VQFrame(s->app, s->dir / "f").ok);
    ASSERT_TRUE(SaveC64CodebookWithLoadAddress(s->app, s->dir / "c.prg", 0x2000).ok);
    ASSERT_TRUE(SaveC64VQFrameWithLoadAddress(s->app, s->dir / "f.prg", 0x0400).ok);
    Bytes c = prgtest::ReadFileBytes(s->dir / "c"), f = prgtest::ReadFileBytes(s->dir / "f");
    // The load address is stored low byte first: $2000 becomes 00 20 and $0400 becomes 00 04.
    c.insert(c.begin(), {0x00, 0x20});
    f.insert(f.begin(), {0x00, 0x04});
    EXPECT_EQ(prgtest::ReadFileBytes(s->dir / "c.prg"), c);
    EXPECT_EQ(prgtest::ReadFileBytes(s->dir / "f.prg"), f);
    // Fixed sizes, 2048 + 2 and 1000 + 2, catch exports that are equally short in both forms,
    // which the comparisons above would let pass.
    EXPECT_EQ(c.size(), 2050u);
    EXPECT_EQ(f.size(), 1002u);
}

}  // namespace
}  // namespace vz
