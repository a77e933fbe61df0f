#pragma once
// Small PSID tunes assembled by acme (header and all) for the tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/music.h"
#include "c64/prg/program_tune.h"
#include "c64/sid/psid_file.h"
#include "c64/sid/tune_run.h"
#include "c64_machine.h"
#include "external_tools.h"
#include "temp_folder.h"

namespace vz::prgtest {

struct TuneHeader {
    std::string magic = "PSID";
    int songs = 1, startSong = 1;
    std::uint32_t speed = 0;
    std::uint16_t load = 0x1000;
};

// A PSID version 2 file around `body` at h.load, which must define init and play.
inline std::optional<std::vector<std::uint8_t>> AssembleTune(const std::string& body, const TuneHeader& h = {}) {
    test::TempFolder dir;
    const std::string source = "* = 0\n!text \"" + h.magic + "\"\n!be16 2, $7c, 0, init, play, " +
                               std::to_string(h.songs) + ", " + std::to_string(h.startSong) + "\n!be32 " +
                               std::to_string(h.speed) +
                               "\n!text \"TEST TUNE\"\n!fill 23, 0\n!fill 64, 0\n!be16 $0014\n!byte 0, 0, 0, 0\n"
                               "!word " + std::to_string(h.load) + "\n!pseudopc " + std::to_string(h.load) +
                               " {\n" + body + "\n}\n";
    WriteFileBytes(dir.path() / "tune.a", std::vector<std::uint8_t>(source.begin(), source.end()));
    if (!RunTool(dir.path(), "acme -f plain -o tune.sid tune.a")) {
        ADD_FAILURE() << ToolOutput(dir.path());
        return std::nullopt;
    }
    return ReadFileBytes(dir.path() / "tune.sid");
}

// Counts its play calls at $C000 and keeps the song and the $01 it saw;
// each play burns some 5 x `burn` cycles.
inline std::string CountingTune(int burn, const std::string& extra = "") {
    return "count = $c000\nsong = $c002\nport = $c003\n"
           "init    sta song\n        lda #0\n        sta count\n        sta count+1\n        rts\n"
           "play    inc count\n        bne +\n        inc count+1\n+       lda $01\n        sta port\n" +
           extra + "        ldx #" + std::to_string(burn) +
           "\n-       dex\n        bne -\n        sta $d418\n        rts\n";
}

// The tune of `body` at `load` as the programs carry it, run as the app runs it.
inline std::optional<c64::ProgramTune> MakeTune(const std::string& body, std::uint16_t load, int song = 2) {
    const auto file = AssembleTune(body, {.songs = 2, .startSong = 1, .load = load});
    if (!file) return std::nullopt;
    ProgramMusic music;
    music.tune = c64::ParsePsid(*file);
    music.run = c64::RunTune(music.tune, song);
    return ProgramTuneOf(music);
}

// The play calls CountingTune has counted.
inline int PlayCount(const sim::C64Machine& m) { return m.peek(0xC000) | (m.peek(0xC001) << 8); }

// Runs on to raster line `line` of the next frame.
inline void ToLineOfNextFrame(sim::C64Machine& m, int line) {
    const std::uint64_t f = m.frame();
    while (m.frame() == f) m.run(1);
    while (m.rasterLine() < line) m.run(1);
}

}  // namespace vz::prgtest
