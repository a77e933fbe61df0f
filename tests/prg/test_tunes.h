#pragma once
// Small PSID tunes assembled by acme (header and all) for the tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

}  // namespace vz::prgtest
