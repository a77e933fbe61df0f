#pragma once
// A small PSID version 2 file written byte by byte (no assembler needed): data
// at $page00 whose init and play return at once.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vz::test {

struct PsidBytes {
    std::string magic = "PSID";
    std::uint8_t speedLow = 0;  // bit n: song n+1 timed by a CIA
    std::uint8_t page = 0x10;
    std::uint8_t songs = 1, startSong = 1;
    std::string name{};  // up to 32 bytes
};

inline std::vector<std::uint8_t> MakePsid(const PsidBytes& t = {}) {
    std::vector<std::uint8_t> f(0x7C, 0);
    std::copy(t.magic.begin(), t.magic.end(), f.begin());
    f[0x05] = 2;       // version
    f[0x07] = 0x7C;    // data offset
    f[0x0A] = t.page;  // init $page00
    f[0x0C] = t.page;  // play $page01
    f[0x0D] = 0x01;
    f[0x0F] = t.songs;
    f[0x11] = t.startSong;
    f[0x15] = t.speedLow;
    std::copy_n(t.name.begin(), std::min<std::size_t>(t.name.size(), 32), f.begin() + 0x16);
    f.insert(f.end(), {0x00, t.page, 0x60, 0x60});
    return f;
}

}  // namespace vz::test
