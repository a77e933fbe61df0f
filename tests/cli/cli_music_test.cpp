// --sid, --sid-song and --crt: refused before any file is written, with the
// tune's own fault when it has one, and for now because the programs do not
// carry music or a cartridge player yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "run_cli.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A PSID version 2 tune at $1000 whose init and play return at once.
std::vector<std::uint8_t> Tune(const std::string& magic, std::uint8_t speedLow) {
    std::vector<std::uint8_t> f(0x7C, 0);
    std::copy(magic.begin(), magic.end(), f.begin());
    f[0x05] = 2;     // version
    f[0x07] = 0x7C;  // data offset
    f[0x0A] = 0x10;  // init $1000
    f[0x0C] = 0x10;  // play $1001
    f[0x0D] = 0x01;
    f[0x0F] = 1;  // songs
    f[0x11] = 1;  // start song
    f[0x15] = speedLow;
    f.insert(f.end(), {0x00, 0x10, 0x60, 0x60});
    return f;
}

TEST(CliMusic, RefusedBeforeAnyFileIsWritten) {
    vz::test::TempFolder dir;
    const fs::path picture = dir.path() / "demo.bmp";
    ASSERT_EQ(vz::test::runCli(std::vector<std::string>{"--write-demo-picture", picture.string()}).exitCode, 0);
    vz::test::WriteFileBytes(dir.path() / "good.sid", Tune("PSID", 0));
    vz::test::WriteFileBytes(dir.path() / "real.sid", Tune("RSID", 0));
    vz::test::WriteFileBytes(dir.path() / "cia.sid", Tune("PSID", 1));
    const std::string prg = (dir.path() / "out.prg").string(), crt = (dir.path() / "out.crt").string();
    const std::string good = (dir.path() / "good.sid").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    const Case cases[] = {
        {{"--sid", good, "--prg", prg}, 2, "music is not yet built into the C64 programs"},
        {{"--sid", good, "--sid-song", "1", "--animation-prg", prg}, 2, "not yet built"},
        {{"--sid", (dir.path() / "real.sid").string(), "--prg", prg}, 2, "RSID tunes"},
        {{"--sid", (dir.path() / "cia.sid").string(), "--prg", prg}, 2, "timed by a CIA"},
        {{"--sid", good, "--sid-song", "2", "--prg", prg}, 2, "song 2 is not in the tune"},
        {{"--sid", (dir.path() / "missing.sid").string(), "--prg", prg}, 1, "cannot read the tune"},
        {{"--sid-song", "2", "--prg", prg}, 2, "--sid-song: no --sid FILE"},
        {{"--sid-song", "0", "--sid", good, "--prg", prg}, 2, "--sid-song"},
        {{"--sid", good, "--c64-bmp", prg}, 2, "--sid: the music plays in a C64 program"},
        {{"--crt", crt}, 2, "--crt " + crt + ": the cartridge player is not yet built"},
        {{"--crt", ""}, 2, "--crt: the file name is empty"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(picture.string());
        const vz::test::CliRun run = vz::test::runCli(args);
        SCOPED_TRACE(c.says);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(prg));
        EXPECT_FALSE(fs::exists(crt));
    }
}

}  // namespace
