// PSID tunes: the parser against files written here by offsets, as the SID
// file format description lays them out, and the refusals of hostile or
// unplayable files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c64/sid/psid_file.h"

namespace vz::c64 {
namespace {

// The header fields by their offsets in the description.
struct Fields {
    std::string magic = "PSID";
    int version = 2;
    int dataOffset = -1;  // -1: the version's own
    int load = 0, init = 0x1000, play = 0x1003, songs = 1, start = 1;
    std::uint32_t speed = 0;
    int flags = 0;
    std::uint8_t second = 0, third = 0;
    // The first two bytes are the load address, low byte first, and the four $60 bytes land at
    // $1000-$1003. The default play address $1003 is therefore the last byte of the tune, and
    // $1004 is already outside it.
    std::vector<std::uint8_t> data{0x00, 0x10, 0x60, 0x60, 0x60, 0x60};  // load address $1000 first
};

// Header words are stored high byte first, the reverse of the load address inside the data: $1003
// becomes 10 03. Bits above the low 16 are dropped, and `at` + 1 must lie within the vector.
void Put16(std::vector<std::uint8_t>& f, std::size_t at, int v) {
    f[at] = static_cast<std::uint8_t>(v >> 8);
    f[at + 1] = static_cast<std::uint8_t>(v);
}

// Builds the file without checking it, so a test can write fields that contradict each other.
std::vector<std::uint8_t> Write(const Fields& x) {
    // Only the offset field follows dataOffset. The header written keeps the length of its
    // version, so an edited offset disagrees with where the data really starts.
    const int offset = x.dataOffset >= 0 ? x.dataOffset : (x.version == 1 ? 0x76 : 0x7C);
    // The zero fill also ends the three text fields, which start 32 bytes apart at $16, $36 and
    // $56.
    std::vector<std::uint8_t> f(x.version == 1 ? 0x76 : 0x7C, 0);
    std::copy(x.magic.begin(), x.magic.end(), f.begin());
    Put16(f, 0x04, x.version);
    Put16(f, 0x06, offset);
    Put16(f, 0x08, x.load);
    Put16(f, 0x0A, x.init);
    Put16(f, 0x0C, x.play);
    Put16(f, 0x0E, x.songs);
    Put16(f, 0x10, x.start);
    // The 32-bit speed goes out as two words, high one first: 0x80000000 becomes $8000 at $12 and
    // 0 at $14.
    Put16(f, 0x12, static_cast<int>(x.speed >> 16));
    Put16(f, 0x14, static_cast<int>(x.speed & 0xFFFF));
    const std::string name = "A TUNE", author = "SOMEONE", released = "1987 NOBODY";
    std::copy(name.begin(), name.end(), f.begin() + 0x16);
    std::copy(author.begin(), author.end(), f.begin() + 0x36);
    std::copy(released.begin(), released.end(), f.begin() + 0x56);
    // A version 1 header ends at $76, so writing these fields there would run past the vector.
    if (x.version >= 2) {
        Put16(f, 0x76, x.flags);
        f[0x7A] = x.second;
        f[0x7B] = x.third;
    }
    f.insert(f.end(), x.data.begin(), x.data.end());
    return f;
}

TEST(PsidFile, ReadsEveryVersionsFields) {
    for (int version = 1; version <= 4; ++version) {
        Fields x;
        x.version = version;
        x.songs = 3;
        x.start = 2;
        // Song n reads bit n - 1, so 0x4 sets bit 2 and leaves song 1 off the CIA.
        x.speed = 0x4;  // song 3 on a CIA
        x.flags = 0x0004 | 0x0010;  // PAL, 6581
        // The byte gives the middle two digits of the SID address: $42 stands for $D420 and $50
        // for $D500. Both are written from version 2 on, so the checks below also show that older
        // versions ignore them.
        x.second = 0x42;
        x.third = 0x50;
        const PsidTune t = ParsePsid(Write(x));
        SCOPED_TRACE(version);
        EXPECT_EQ(t.version, version);
        EXPECT_EQ(t.loadAddress, 0x1000);
        EXPECT_EQ(t.initAddress, 0x1000);
        EXPECT_EQ(t.playAddress, 0x1003);
        EXPECT_EQ(t.songs, 3);
        EXPECT_EQ(t.startSong, 2);
        EXPECT_EQ(t.name, "A TUNE");
        EXPECT_EQ(t.author, "SOMEONE");
        EXPECT_EQ(t.released, "1987 NOBODY");
        // The load address is taken off the front, leaving four of the six bytes.
        EXPECT_EQ(t.data, (std::vector<std::uint8_t>{0x60, 0x60, 0x60, 0x60}));
        EXPECT_EQ(t.memory().first, 0x1000);
        // The range includes its last byte: $1000 + 4 - 1 = $1003.
        EXPECT_EQ(t.memory().last, 0x1003);
        EXPECT_FALSE(t.ciaTimed(1));
        EXPECT_TRUE(t.ciaTimed(3));
        // Version 1 has no flags; the second SID comes with 3, the third with 4.
        EXPECT_EQ(t.flags, version >= 2 ? 0x14 : 0);
        EXPECT_EQ(t.clock, version >= 2 ? TuneClock::Pal : TuneClock::Unknown);
        EXPECT_EQ(t.secondSidAddress, version >= 3 ? 0xD420 : 0);
        EXPECT_EQ(t.thirdSidAddress, version >= 4 ? 0xD500 : 0);
    }
}

TEST(PsidFile, DefaultsTheDescriptionGives) {
    // A load address in the header: the data holds none.
    Fields inHeader;
    // With a nonzero load field both data bytes belong to the tune, and play at $2001 is the
    // second of them.
    inHeader.load = 0x2000;
    inHeader.init = 0;  // init 0: the load address
    inHeader.play = 0x2001;
    inHeader.start = 0;  // start song 0: song 1
    inHeader.data = {0xEA, 0x60};
    const PsidTune t = ParsePsid(Write(inHeader));
    EXPECT_EQ(t.loadAddress, 0x2000);
    EXPECT_EQ(t.initAddress, 0x2000);
    EXPECT_EQ(t.startSong, 1);
    EXPECT_EQ(t.data, (std::vector<std::uint8_t>{0xEA, 0x60}));
    // Songs above 32 share the speed bit of song 32.
    Fields many;
    many.songs = 40;
    // Only bit 31 is set, so song 31 (bit 30) stays off the CIA while songs 32 and 40 both read as
    // timed by it.
    many.speed = 0x80000000u;
    const PsidTune m = ParsePsid(Write(many));
    EXPECT_FALSE(m.ciaTimed(31));
    EXPECT_TRUE(m.ciaTimed(32));
    EXPECT_TRUE(m.ciaTimed(40));
}

TEST(PsidFile, RefusesHostileAndUnplayableFiles) {
    struct Case {
        const char* what;
        // Turns the valid default fields into the faulty ones. Where the data moves, init and play
        // move with it, so that the refusal is for the intended fault and not for an address
        // outside the data.
        std::function<void(Fields&)> edit;
        // A part of the message that must appear, so a refusal for another reason fails the case.
        const char* says;
    };
    // The limits are met closely: three bytes from $FFFE end one past $FFFF, and 0x10003 bytes
    // less the load address leave 65,537. That last tune would also run past $FFFF from $1000, but
    // the message expected is the one about size.
    const Case cases[] = {
        {"RSID", [](Fields& x) { x.magic = "RSID"; }, "RSID tunes"},
        {"other magic", [](Fields& x) { x.magic = "PSIX"; }, "not a PSID tune"},
        {"version 0", [](Fields& x) { x.version = 0; x.dataOffset = 0x7C; }, "version 0 is unknown"},
        {"version 5", [](Fields& x) { x.version = 5; }, "version 5 is unknown"},
        {"v2 data offset", [](Fields& x) { x.dataOffset = 0x76; }, "data offset must be 124"},
        {"v1 data offset", [](Fields& x) { x.version = 1; x.dataOffset = 0x7C; }, "data offset must be 118"},
        {"no load address", [](Fields& x) { x.data = {0x00}; }, "no load address"},
        {"no data", [](Fields& x) { x.data = {0x00, 0x10}; }, "holds no data"},
        {"past $FFFF", [](Fields& x) { x.data = {0xFE, 0xFF, 0x60, 0x60, 0x60}; x.init = 0xFFFE; x.play = 0xFFFF; },
         "runs past $FFFF"},
        {"zero page", [](Fields& x) { x.data = {0x80, 0x00, 0x60}; x.init = 0x80; x.play = 0x80; }, "zero page"},
        {"no songs", [](Fields& x) { x.songs = 0; }, "0 songs"},
        {"257 songs", [](Fields& x) { x.songs = 257; }, "257 songs"},
        {"start song", [](Fields& x) { x.songs = 2; x.start = 3; }, "starts at song 3 of 2"},
        {"own interrupt", [](Fields& x) { x.play = 0; }, "installs its own interrupt"},
        {"Sidplayer", [](Fields& x) { x.flags = 1; }, "Sidplayer"},
        {"init outside", [](Fields& x) { x.init = 0x0FFF; }, "init address $0FFF lies outside its data $1000-$1003"},
        {"play outside", [](Fields& x) { x.play = 0x1004; }, "play address $1004"},
        {"too large", [](Fields& x) { x.data.resize(0x10003, 0); }, "more than a tune can hold"},
    };
    for (const Case& c : cases) {
        // Fresh fields for each case keep one edit from leaking into the next.
        Fields x;
        c.edit(x);
        try {
            ParsePsid(Write(x));
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const PsidError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // Every cut of a good file is refused, never read past its end.
    const std::vector<std::uint8_t> good = Write(Fields{});
    // The good file has 124 + 6 = 130 bytes, so the cuts run from 0 to 125 bytes. The longest
    // keeps the whole header and one byte of the load address.
    for (std::size_t size = 0; size < good.size() - 4; ++size)
        EXPECT_THROW(ParsePsid(std::span(good).first(size)), PsidError) << size;
}

TEST(PsidFile, ChosenSongRefusesCiaTimingAndMissingSongs) {
    Fields x;
    x.songs = 2;
    x.start = 2;
    x.speed = 0x1;  // song 1 on a CIA
    // Parsing accepts a tune with a CIA-timed song; the refusal comes only when that song is
    // chosen.
    const PsidTune t = ParsePsid(Write(x));
    EXPECT_EQ(ChosenSong(t, 0), 2);  // the start song
    EXPECT_EQ(ChosenSong(t, 2), 2);
    EXPECT_THROW(ChosenSong(t, 1), PsidError);
    // One past the last of the two songs.
    EXPECT_THROW(ChosenSong(t, 3), PsidError);
    // The call is repeated to read its message. That it throws is already checked above, so no
    // failure is needed after the call.
    try {
        ChosenSong(t, 1);
    } catch (const PsidError& e) {
        EXPECT_NE(std::string(e.what()).find("CIA timer"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace vz::c64
