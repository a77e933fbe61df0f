// --sid, --sid-song and --crt: refused before any file is written, with the
// tune's own fault when it has one or the ranges it meets in the program; a
// tune that keeps apart is carried, by the viewer and the cartridge.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "psid_bytes.h"
#include "run_cli.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Makes a small tune in which the tests vary three things: the magic, the low speed byte and the
// page it loads to. Page 0x10 puts the tune at $1000, and 0x20 at $2000.
std::vector<std::uint8_t> Tune(const std::string& magic, std::uint8_t speedLow, std::uint8_t page = 0x10) {
    return vz::test::MakePsid({.magic = magic, .speedLow = speedLow, .page = page});
}

// Each case runs the program with one bad combination and checks the exit code, the message and
// that neither output file appeared.
TEST(CliMusic, RefusedBeforeAnyFileIsWritten) {
    vz::test::TempFolder dir;
    const fs::path picture = dir.path() / "demo.bmp";
    // The program draws its own input picture. An ASSERT, because without the picture the cases
    // would fail for the wrong reason.
    ASSERT_EQ(vz::test::runCli(std::vector<std::string>{"--write-demo-picture", picture.string()}).exitCode, 0);
    // The three tunes after this one each differ from it in one argument, so a refusal can come
    // from that difference alone.
    vz::test::WriteFileBytes(dir.path() / "good.sid", Tune("PSID", 0));
    vz::test::WriteFileBytes(dir.path() / "real.sid", Tune("RSID", 0));
    vz::test::WriteFileBytes(dir.path() / "cia.sid", Tune("PSID", 1));
    // At page 0x20 the tune's two bytes take $2000-$2001, inside the character set's $2000-$27FF.
    vz::test::WriteFileBytes(dir.path() / "charset.sid", Tune("PSID", 0, 0x20));
    const std::string prg = (dir.path() / "out.prg").string(), crt = (dir.path() / "out.crt").string();
    const std::string good = (dir.path() / "good.sid").string();
    struct Case {
        // The arguments without the picture, which the loop adds at the end.
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    // The tune that cannot be read ends with 1; the other cases, where the request or the tune
    // itself is refused, end with 2.
    const Case cases[] = {
        {{"--sid", (dir.path() / "charset.sid").string(), "--prg", prg}, 2,
         "tune data $2000-$2001 meets the character set $2000-$27FF"},
        {{"--sid", (dir.path() / "charset.sid").string(), "--animation-prg", prg}, 2,
         "tune data $2000-$2001 meets the character set $2000-$27FF"},
        {{"--sid", (dir.path() / "real.sid").string(), "--prg", prg}, 2, "RSID tunes"},
        {{"--sid", (dir.path() / "cia.sid").string(), "--prg", prg}, 2, "timed by a CIA"},
        {{"--sid", good, "--sid-song", "2", "--prg", prg}, 2, "song 2 is not in the tune"},
        {{"--sid", (dir.path() / "missing.sid").string(), "--prg", prg}, 1, "cannot read the tune"},
        {{"--sid-song", "2", "--prg", prg}, 2, "--sid-song: no --sid FILE"},
        {{"--sid-song", "0", "--sid", good, "--prg", prg}, 2, "--sid-song"},
        {{"--sid", good, "--c64-bmp", prg}, 2, "--sid: the music plays in a C64 program"},
        {{"--sid", (dir.path() / "charset.sid").string(), "--crt", crt}, 2,
         "--crt " + crt + ": the tune's memory overlaps what the program needs: tune data $2000-$2001"},
        {{"--crt", crt, "--block-mode", "16x16"}, 2, "--crt " + crt + ": The C64 programs show 8x8 characters"},
        {{"--crt", ""}, 2, "--crt: the file name is empty"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(picture.string());
        const vz::test::CliRun run = vz::test::runCli(args);
        SCOPED_TRACE(c.says);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // Both files are checked after every case, whichever one it asked for, so a file written
        // by mistake also fails the cases after it.
        EXPECT_FALSE(fs::exists(prg));
        EXPECT_FALSE(fs::exists(crt));
    }
}

TEST(CliMusic, TheViewerCarriesATuneThatKeepsApart) {
    vz::test::TempFolder dir;
    const fs::path picture = dir.path() / "in.bmp", prg = dir.path() / "out.prg";
    ASSERT_EQ(vz::test::runCli(std::vector<std::string>{"--write-demo-picture", picture.string()}).exitCode, 0);
    vz::test::WriteFileBytes(dir.path() / "good.sid", Tune("PSID", 0));
    const vz::test::CliRun run =
        vz::test::runCli(std::vector<std::string>{"--sid", (dir.path() / "good.sid").string(), "--prg", prg.string(), picture.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::uint8_t> file = vz::test::ReadFileBytes(prg);
    // Makes sure both bytes read below exist: the sum is 2 + 2047 + 2 = 2051, and the last index
    // used is 2050.
    ASSERT_GT(file.size(), 2u + 0x1000 - 0x0801 + 2);
    // A PRG file begins with its two-byte load address, and the program's bytes follow from $0801.
    // Address $1000 is therefore at index 2 + 0x7FF = 2049.
    EXPECT_EQ(file[2 + 0x1000 - 0x0801], 0x60);  // the tune's bytes where it belongs
    EXPECT_EQ(file[2 + 0x1001 - 0x0801], 0x60);
}

TEST(CliMusic, TheCartridgeCarriesTheClipAndTheTune) {
    vz::test::TempFolder dir;
    const fs::path picture = dir.path() / "in.bmp", crt = dir.path() / "out.crt";
    ASSERT_EQ(vz::test::runCli(std::vector<std::string>{"--write-demo-picture", picture.string()}).exitCode, 0);
    vz::test::WriteFileBytes(dir.path() / "good.sid", Tune("PSID", 0));
    const vz::test::CliRun run = vz::test::runCli(std::vector<std::string>{
        "--sid", (dir.path() / "good.sid").string(), "--crt", crt.string(), "--fps", "10", picture.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::uint8_t> file = vz::test::ReadFileBytes(crt);
    // A cartridge file has a 0x40-byte header, then chips of 0x10 header bytes and here 0x2000 of
    // data. The size must be over 64 + 2 * 8208 = 16480 bytes, so more than two such chips.
    ASSERT_GT(file.size(), 0x40u + 2 * (0x10 + 0x2000));
    // The signature is padded with spaces to exactly 16 bytes.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 16), "C64 CARTRIDGE   ");
    // The hardware type is stored high byte first, so the bytes 0x00 and 0x20 give 32.
    EXPECT_EQ(file[0x16] << 8 | file[0x17], 32);  // EasyFlash
    // Bank 0's low chip holds the program from $0801: the tune's bytes at $1000.
    const std::size_t program = 0x40 + 0x10;
    // Chip data has no load address in front, unlike a PRG file, so $1000 is at 0x50 + 0x7FF =
    // 0x84F.
    EXPECT_EQ(file[program + 0x1000 - 0x0801], 0x60);
    EXPECT_EQ(file[program + 0x1001 - 0x0801], 0x60);
}

}  // namespace
