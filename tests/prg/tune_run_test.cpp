// Tunes assembled here by acme into PSID files (header and all), read back
// by offsets apart from the parser, then run in the tool's 6502 model.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "c64/sid/memory_ranges.h"
#include "c64/sid/psid_file.h"
#include "c64/sid/tune_run.h"
#include "test_tunes.h"

namespace vz::c64 {
namespace {

using Header = prgtest::TuneHeader;

// Empty when acme fails; AssembleTune has then already recorded the tool's output as a test
// failure, so a caller only has to stop.
std::optional<std::vector<std::uint8_t>> Assemble(const std::string& body, const Header& h = {}) {
    return prgtest::AssembleTune(body, h);
}

// Reads two bytes high byte first, the order of the PSID header's fields: 00 7C gives $7C. Both
// `at` and `at` + 1 must lie inside `f`.
int BigEndian(const std::vector<std::uint8_t>& f, std::size_t at) { return (f[at] << 8) | f[at + 1]; }

class TuneRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!prgtest::ToolAvailable("acme")) GTEST_SKIP() << "acme is not installed (Debian package acme)";
    }
};

// Play is long every fourth call. The long path, by the instruction table:
// JSR 6, INC abs 6, LDA abs 4, AND # 2, BNE not taken 2, LDX # 2,
// 100 x DEX 2, 99 taken BNE 3 + the last 2, STA abs 4, RTS 6 = 531.
const char* const kCountedTune = R"(
init    sta song
        rts
play    inc count
        lda count
        and #3
        bne short
        ldx #100
loop    dex
        bne loop
short   sta $d418
        rts
song    !byte 0
count   !byte 0
)";

TEST_F(TuneRunTest, CountsTheWorstPlayCallAndTheMemoryWritten) {
    const auto file = Assemble(kCountedTune, {.songs = 3});
    ASSERT_TRUE(file);
    const PsidTune tune = ParsePsid(*file);
    // The fields against the file's bytes at their offsets.
    EXPECT_EQ(std::string(file->begin(), file->begin() + 4), "PSID");
    EXPECT_EQ(tune.version, BigEndian(*file, 0x04));
    EXPECT_EQ(BigEndian(*file, 0x06), 0x7C);
    EXPECT_EQ(BigEndian(*file, 0x08), 0);
    // The header's load field is zero, so the load address is the first word of the data, and
    // unlike the header's fields it has its low byte first.
    EXPECT_EQ(tune.loadAddress, (*file)[0x7C] | ((*file)[0x7D] << 8));
    EXPECT_EQ(tune.initAddress, BigEndian(*file, 0x0A));
    EXPECT_EQ(tune.playAddress, BigEndian(*file, 0x0C));
    EXPECT_EQ(tune.songs, BigEndian(*file, 0x0E));
    EXPECT_EQ(tune.startSong, BigEndian(*file, 0x10));
    EXPECT_EQ(tune.flags, BigEndian(*file, 0x76));
    EXPECT_EQ(tune.name, "TEST TUNE");
    // $7E is the $7C bytes of header plus the two bytes of load address, which do not belong to
    // the tune's data.
    EXPECT_EQ(tune.data.size(), file->size() - 0x7E);

    // In ten calls `count` runs from 1 to 10, so the long path is taken at 4 and 8; with fewer
    // than four calls the worst would be the short path.
    const TuneRun run = RunTune(tune, 2, {.playCalls = 10});
    EXPECT_EQ(run.song, 2);
    EXPECT_EQ(run.worstPlayCycles, 531);
    EXPECT_EQ(run.initCycles, 6 + 4 + 6);
    // Init and play wrote their own two bytes; the SID register went to the I/O chip.
    const std::uint16_t song = static_cast<std::uint16_t>(tune.memory().last - 1);
    // `song` and `count` are neighbours at the end of the tune, so the byte written by init and
    // the one written by play join into a single range. Its `last` is inclusive.
    ASSERT_EQ(run.written.size(), 1u);
    EXPECT_EQ(run.written[0].first, song);
    EXPECT_EQ(run.written[0].last, song + 1);
    ASSERT_EQ(run.ioWritten.size(), 1u);
    EXPECT_EQ(run.ioWritten[0].first, 0xD418);
    EXPECT_EQ(run.ioWritten[0].last, 0xD418);
    const MemoryRange needed[] = {{"screen", 0x0400, 0x07E7}, {"code", 0x0801, 0x0FFF}};
    EXPECT_FALSE(OverlapMessage(run.written, needed));
    const MemoryRange data[] = {tune.memory()};
    // "code" ends at $0FFF and the tune loads at $1000, so ranges that only touch must not count
    // as overlapping.
    EXPECT_FALSE(OverlapMessage(data, needed));
}

TEST_F(TuneRunTest, NamesWritesOutsideTheTunesRange) {
    const auto file = Assemble(R"(
init    rts
play    lda #1
        sta $0400
        sta $0401
        sta $fb
        rts
)");
    ASSERT_TRUE(file);
    const PsidTune tune = ParsePsid(*file);
    const TuneRun run = RunTune(tune, 0, {.playCalls = 2});
    ASSERT_EQ(run.written.size(), 2u);
    const MemoryRange needed[] = {{"zero-page pointers", 0x00FB, 0x00FE}, {"screen", 0x0400, 0x07E7}};
    const auto message = OverlapMessage(run.written, needed);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message,
              "the tune's memory overlaps what the program needs: tune writes $00FB-$00FB meets zero-page "
              "pointers $00FB-$00FE; tune writes $0400-$0401 meets screen $0400-$07E7");
}

TEST_F(TuneRunTest, RefusesWhatCannotPlayOncePerFrame) {
    struct Case {
        const char* what;
        std::string body;
        Header header;
        const char* says;
    };
    // Both routines return at once, so in the cases that use it only the header can be the ground
    // for refusal.
    const std::string simple = "init rts\nplay rts\n";
    const Case cases[] = {
        {"play never returns", "init rts\nplay jmp play\n", {}, "play (call 1) did not return"},
        {"init never returns", "init jmp init\nplay rts\n", {}, "init did not return"},
        {"waits on a register", "init rts\nplay lda $d012\n beq play\n rts\n", {}, "did not return"},
        {"undocumented opcode", "init rts\nplay !byte $02\n", {}, "undocumented opcode"},
        {"calls the KERNAL", "init lda #$37\n sta 1\n jsr $ffd2\n rts\nplay rts\n", {}, "KERNAL ROM at $FFD2"},
        {"RSID", simple, {.magic = "RSID"}, "RSID tunes"},
        {"CIA timed", simple, {.speed = 1}, "timed by a CIA"},
    };
    for (const Case& c : cases) {
        const auto file = Assemble(c.body, c.header);
        ASSERT_TRUE(file) << c.what;
        try {
            // Parsing stands inside the try as well, so a refusal counts whether it comes from the
            // parser or the run. The low instruction limits end the endless loops quickly.
            RunTune(ParsePsid(*file), 0, {.playCalls = 3, .initInstructions = 10'000, .playInstructions = 10'000});
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const PsidError& e) {
            // `says` is only a part of the message, so the rest of the wording may change freely;
            // another exception type is not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace vz::c64
