/*
 * Turns the bytes of a tune file into a checked PsidTune and settles which of its songs to play.
 * ParsePsid reads the header, resolves the zero values that stand for defaults, and throws
 * PsidError at the first thing that rules the tune out. The small readers it uses do no bounds
 * checks, so its size tests must come before them. CIA timing differs from song to song, so that
 * refusal is left to ChosenSong.
 */
#include "c64/sid/psid_file.h"

#include <string>

namespace vz::c64 {

namespace {

constexpr std::uint16_t kFirstLoadAddress = 0x0200;  // below: zero page and the stack
constexpr std::uint16_t kMusPlayerFlag = 0x0001;

// High byte first: the bytes 10 03 give $1003. The caller must know that at + 1 lies within f.
std::uint16_t Word(std::span<const std::uint8_t> f, std::size_t at) {
    return static_cast<std::uint16_t>((f[at] << 8) | f[at + 1]);
}

// A field filled to its 32nd byte needs no terminator. The last one starts at 0x56 and ends at
// 0x76, just where the shortest header does.
std::string Text(std::span<const std::uint8_t> f, std::size_t at) {
    std::string s;
    for (std::size_t n = at; n < at + 32 && f[n] != 0; ++n) s.push_back(static_cast<char>(f[n]));
    return s;
}

// The clock sits in bits 2 and 3: flags of 0x0014 give (0x14 >> 2) & 3 = 1, PAL.
TuneClock ClockOf(std::uint16_t flags) {
    switch ((flags >> 2) & 3) {
        case 1: return TuneClock::Pal;
        case 2: return TuneClock::Ntsc;
        case 3: return TuneClock::Both;
        default: return TuneClock::Unknown;
    }
}

// A second or third SID's byte: $xx stands for $Dxx0.
std::uint16_t SidAddress(std::uint8_t b) { return b == 0 ? 0 : static_cast<std::uint16_t>(0xD000 | (b << 4)); }

}  // namespace

bool PsidTune::ciaTimed(int song) const {
    // Song 3 reads bit 2; song 33 and later read bit 31, which also keeps the shift within speed.
    // Song 0 would shift by -1 and must not come in here.
    const int bit = song > 32 ? 31 : song - 1;
    return ((speed >> bit) & 1) != 0;
}

MemoryRange PsidTune::memory() const {
    // Needs at least one data byte. Taking off 1 before narrowing keeps data that ends at $FFFF
    // from wrapping to 0.
    return {"tune data", loadAddress, static_cast<std::uint16_t>(loadAddress + data.size() - 1)};
}

PsidTune ParsePsid(std::span<const std::uint8_t> f) {
    if (f.size() > kPsidMaxFileSize)
        throw PsidError("not a PSID tune: " + std::to_string(f.size()) + " bytes, more than a tune can hold");
    if (f.size() < kPsidV1HeaderSize) throw PsidError("not a PSID tune: shorter than its header");
    const std::string magic(f.begin(), f.begin() + 4);
    if (magic == "RSID")
        throw PsidError("RSID tunes need a real C64 environment of their own; only PSID tunes can be played");
    if (magic != "PSID") throw PsidError("not a PSID tune (it does not start with \"PSID\")");
    PsidTune t;
    t.version = Word(f, 0x04);
    if (t.version < 1 || t.version > 4) throw PsidError("PSID version " + std::to_string(t.version) + " is unknown");
    const std::size_t headerSize = t.version == 1 ? kPsidV1HeaderSize : kPsidV2HeaderSize;
    if (Word(f, 0x06) != headerSize)
        throw PsidError("PSID version " + std::to_string(t.version) + " data offset must be " +
                        std::to_string(headerSize) + ", not " + std::to_string(Word(f, 0x06)));
    // A file of 0x76 to 0x7B bytes passed the first size test but is too short for the fields
    // version 2 and later add.
    if (f.size() < headerSize) throw PsidError("not a PSID tune: shorter than its header");
    t.loadAddress = Word(f, 0x08);
    t.initAddress = Word(f, 0x0A);
    t.playAddress = Word(f, 0x0C);
    t.songs = Word(f, 0x0E);
    t.startSong = Word(f, 0x10);
    t.speed = static_cast<std::uint32_t>(Word(f, 0x12)) << 16 | Word(f, 0x14);
    t.name = Text(f, 0x16);
    t.author = Text(f, 0x36);
    t.released = Text(f, 0x56);
    if (t.version >= 2) {
        t.flags = Word(f, 0x76);
        t.clock = ClockOf(t.flags);
    }
    if (t.version >= 3) t.secondSidAddress = SidAddress(f[0x7A]);
    if (t.version >= 4) t.thirdSidAddress = SidAddress(f[0x7B]);

    std::span<const std::uint8_t> data = f.subspan(headerSize);
    if (t.loadAddress == 0) {
        if (data.size() < 2) throw PsidError("the PSID tune has no load address in its data");
        // Low byte first, unlike the header's words: 00 10 gives $1000. The two bytes are then
        // dropped, so data starts with the byte that belongs at loadAddress.
        t.loadAddress = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
        data = data.subspan(2);
    }
    if (data.empty()) throw PsidError("the PSID tune holds no data");
    // $F000 with 0x1000 bytes makes exactly 0x10000 and passes.
    if (t.loadAddress + data.size() > 0x10000)
        throw PsidError("the PSID tune's data runs past $FFFF (" + std::to_string(data.size()) + " bytes from " +
                        HexAddress(t.loadAddress) + ")");
    if (t.loadAddress < kFirstLoadAddress)
        throw PsidError("the PSID tune loads at " + HexAddress(t.loadAddress) +
                        ", into zero page or the stack");
    t.data.assign(data.begin(), data.end());
    // Has to follow the step above, since loadAddress may be 0 until the data has supplied it.
    if (t.initAddress == 0) t.initAddress = t.loadAddress;

    if (t.songs < 1 || t.songs > 256)
        throw PsidError("the PSID tune has " + std::to_string(t.songs) + " songs (1 to 256 are allowed)");
    if (t.startSong == 0) t.startSong = 1;
    if (t.startSong > t.songs)
        throw PsidError("the PSID tune starts at song " + std::to_string(t.startSong) + " of " +
                        std::to_string(t.songs));
    if (t.flags & kMusPlayerFlag)
        throw PsidError("the PSID tune is Compute! Sidplayer data and needs a player the file does not hold");
    if (t.playAddress == 0)
        throw PsidError("the PSID tune installs its own interrupt (play address 0); the program calls play "
                        "from its own raster interrupt");
    const MemoryRange range = t.memory();
    for (auto [what, address] : {std::pair{"init", t.initAddress}, std::pair{"play", t.playAddress}})
        if (address < range.first || address > range.last)
            throw PsidError(std::string("the PSID tune's ") + what + " address " + HexAddress(address) +
                            " lies outside its data " + HexAddress(range.first) + "-" + HexAddress(range.last));
    return t;
}

int ChosenSong(const PsidTune& tune, int song) {
    const int chosen = song == 0 ? tune.startSong : song;
    if (chosen < 1 || chosen > tune.songs)
        throw PsidError("song " + std::to_string(chosen) + " is not in the tune (it has " +
                        std::to_string(tune.songs) + ")");
    // Comes after the range test because ciaTimed needs a song of at least 1.
    if (tune.ciaTimed(chosen))
        throw PsidError("song " + std::to_string(chosen) +
                        " is timed by a CIA timer; the program can only call play once per frame");
    return chosen;
}

}  // namespace vz::c64
