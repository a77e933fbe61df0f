// vezozu-cli's saves as a shell user meets them: "-" writes standard output
// (so a save can feed a pipeline), a failed write to standard output or to
// any target is one line on standard error and exit code 1, and a name that
// cannot be saved to says why.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "file_helpers.h"
#include "sample_files.h"
#include "temp_folder.h"

namespace vz::hardening {
namespace {

using test::TempFolder;

std::string quoted(const fs::path& p) {
    std::string q = "'";
    for (char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string cli() { return quoted(VEZOZU_CLI); }

struct ShellRun {
    int exitCode = -1;
    Bytes out;  // standard output, read through a pipe
    std::string err;
};

// Runs `command` in the shell with standard error to a file in `folder`.
ShellRun runShell(const std::string& command, const fs::path& folder) {
    const fs::path err = folder / "stderr.txt";
    ShellRun r;
    FILE* pipe = ::popen(("cd " + quoted(folder) + " && " + command + " 2>" + quoted(err)).c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.insert(r.out.end(), buffer, buffer + n);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    const Bytes e = ReadFileBytes(err);
    r.err.assign(e.begin(), e.end());
    fs::remove(err);
    return r;
}

const std::vector<std::string> kSaveOptions{"--dest-bmp", "--codebook8x8-bmp", "--codebook16x16-bmp", "--c64-bmp",
                                            "--vqcodebook", "--vqframe",       "--prg",                "--animation-prg"};

class CliSave : public ::testing::Test {
protected:
    void SetUp() override { WriteAll(folder / "in.bmp", samples::Bmp24(samples::PatternPicture(320, 200, 4))); }
    TempFolder folder{TempFolder::Access::EveryUser};
};

// Every save option with "-" sends exactly the bytes it writes into a file
// down a pipe, and nothing else.
TEST_F(CliSave, DashWritesStandardOutputForEverySave) {
    for (const std::string& option : kSaveOptions) {
        SCOPED_TRACE(option);
        const ShellRun toFile = runShell(cli() + " --process --iterations 1 " + option + " file.out in.bmp", folder.path());
        ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
        const ShellRun toPipe = runShell(cli() + " --process --iterations 1 " + option + " - in.bmp | cat", folder.path());
        EXPECT_EQ(toPipe.exitCode, 0) << toPipe.err;
        EXPECT_EQ(toPipe.err, "");
        EXPECT_EQ(toPipe.out, ReadFileBytes(folder / "file.out"));
        EXPECT_FALSE(fs::exists(folder / "-")) << "a file called - was written";
        fs::remove(folder / "file.out");
    }
    // The device name for standard output leads to a pipe, or to the file the shell opened.
    ASSERT_EQ(runShell(cli() + " --vqframe file.out in.bmp", folder.path()).exitCode, 0);
    const ShellRun device = runShell(cli() + " --vqframe /dev/stdout in.bmp | cat", folder.path());
    EXPECT_EQ(device.exitCode, 0) << device.err;
    EXPECT_EQ(device.out, ReadFileBytes(folder / "file.out"));
    const ShellRun redirected = runShell(cli() + " --vqframe /dev/stdout in.bmp >redirected.out", folder.path());
    EXPECT_EQ(redirected.exitCode, 0) << redirected.err;
    EXPECT_EQ(ReadFileBytes(folder / "redirected.out"), ReadFileBytes(folder / "file.out"));

    const ShellRun demo = runShell(cli() + " --write-demo-picture - | cat", folder.path());
    EXPECT_EQ(demo.exitCode, 0) << demo.err;
    EXPECT_EQ(demo.out.size(), 54u + 320 * 200 * 3);
}

// Runs that cannot write what they were asked to: exit code, the one line on
// standard error, and nothing left behind.
struct RefusedRun {
    std::string name;
    std::string arguments;  // after the tool's name, with any redirection
    int exitCode;
    std::string message;  // the whole of standard error, without "vezozu-cli: " and the newline
};

TEST_F(CliSave, RefusedWritesExitWithOneLineSayingWhy) {
    const std::vector<RefusedRun> runs{
        {"the root folder", "--vqframe / in.bmp", 1, "could not write /: Is a directory"},
        {"a full device", "--vqframe /dev/full in.bmp", 1, "could not write /dev/full: No space left on device"},
        {"standard output on a full device", "--vqframe - in.bmp >/dev/full", 1,
         "could not write standard output: No space left on device"},
        {"help on a full device", "--help >/dev/full", 1, "could not write standard output: No space left on device"},
        {"help with standard output closed", "--help >&-", 1, "could not write standard output: Bad file descriptor"},
        {"two saves to standard output", "--vqframe - --vqcodebook - in.bmp", 2,
         "--vqframe: --vqcodebook already writes standard output (-); only one save can"},
        {"demo picture and a save to standard output", "--write-demo-picture - --prg - in.bmp", 2,
         "--write-demo-picture: --prg already writes standard output (-); only one save can"},
    };
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    for (const RefusedRun& run : runs) {
        SCOPED_TRACE(run.name);
        const std::vector<std::string> before = FolderListing(folder.path());
        const ShellRun r = runShell(cli() + " " + run.arguments, folder.path());
        EXPECT_EQ(r.exitCode, run.exitCode) << r.err;
        EXPECT_EQ(r.err, "vezozu-cli: " + run.message + "\n");
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(FolderListing(folder.path()), before) << "files left behind";
    }
}

// A reader that goes away before the save is written out (a pipeline's
// `| head`, a FIFO's reader) is a failed write like any other: one line and
// exit code 1, not an end without a word by SIGPIPE. The picture save is
// larger than a pipe holds, so the reader is surely gone before it ends.
TEST_F(CliSave, ReaderThatLeavesIsAFailedWrite) {
    // Standard output: the reader exits at once; the tool's status and
    // standard error are kept in files of their own.
    const ShellRun piped = runShell("{ " + cli() + " --dest-bmp - in.bmp 2>tool-err.txt; echo $? >tool-status.txt; } | true",
                                    folder.path());
    EXPECT_EQ(piped.exitCode, 0);
    const Bytes status = ReadFileBytes(folder / "tool-status.txt");
    EXPECT_EQ(std::string(status.begin(), status.end()), "1\n");
    const Bytes err = ReadFileBytes(folder / "tool-err.txt");
    EXPECT_EQ(std::string(err.begin(), err.end()), "vezozu-cli: could not write standard output: Broken pipe\n");

    // A FIFO whose reader takes one byte and closes it.
    const fs::path fifo = folder / "reader.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        if (fd < 0) return;
        char byte;
        [[maybe_unused]] const auto n = ::read(fd, &byte, 1);
        ::close(fd);
    });
    const ShellRun r = runShell(cli() + " --dest-bmp reader.fifo in.bmp", folder.path());
    reader.join();
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, "vezozu-cli: could not write reader.fifo: Broken pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO was replaced";
}

// The link stays a link, the private file stays private, the file with two
// names shows the new bytes under both.
TEST_F(CliSave, SaveKeepsTheLinkTheModeAndTheSecondName) {
    WriteAll(folder / "real.vqframe", Bytes(1000, 0x5A));
    fs::permissions(folder / "real.vqframe", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real.vqframe", folder / "link.vqframe");
    fs::create_hard_link(folder / "real.vqframe", folder / "second.vqframe");
    const ShellRun r = runShell(cli() + " --vqframe link.vqframe --vqcodebook cb in.bmp", folder.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(folder / "link.vqframe"));
    EXPECT_EQ(fs::status(folder / "real.vqframe").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const Bytes now = ReadFileBytes(folder / "real.vqframe");
    EXPECT_EQ(now.size(), 1000u);
    EXPECT_NE(now, Bytes(1000, 0x5A));
    EXPECT_EQ(ReadFileBytes(folder / "second.vqframe"), now);
    EXPECT_EQ(FolderListing(folder.path()),
              (std::vector<std::string>{"cb", "in.bmp", "link.vqframe", "real.vqframe", "second.vqframe"}));
}

// A file the user may not write is refused as the shell's `>` would refuse
// it; as root the run is made as "nobody", who may not write it either.
TEST_F(CliSave, ReadOnlyFileIsRefused) {
    WriteAll(folder / "old.vqframe", Bytes(1000, 0x5A));
    fs::permissions(folder / "old.vqframe", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder.path(), fs::perms::all);  // only the file's own bits stand in the way
    std::string prefix;
    // The reader modules, copied where the test user can reach them: the
    // build tree may not be (a checkout under /root).
    const TempFolder modules{TempFolder::Access::EveryUser};
    for (const auto& e : fs::directory_iterator(VZ_MODULE_BUILD_DIR))
        fs::copy_file(e.path(), modules / e.path().filename());
    if (::geteuid() == 0) {
        prefix = "VZ_MODULE_DIR=" + quoted(modules.path()) + " setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (runShell(prefix + cli() + " --help >/dev/null", folder.path()).exitCode != 0)
            GTEST_SKIP() << "the user nobody cannot run " << VEZOZU_CLI << " from here";
    }
    const ShellRun r = runShell(prefix + cli() + " --vqframe old.vqframe in.bmp", folder.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "vezozu-cli: could not write old.vqframe: Permission denied\n");
    EXPECT_EQ(ReadFileBytes(folder / "old.vqframe"), Bytes(1000, 0x5A));
    EXPECT_EQ(FolderListing(folder.path()), (std::vector<std::string>{"in.bmp", "old.vqframe"}));
}

}  // namespace
}  // namespace vz::hardening
