// A save stopped by SIGTERM or SIGINT in the middle of its write: the probe
// (save_interrupt_probe) stalls half-way through the save and says so, the
// test stops it. Replacing a file, the temporary file goes and the old file
// stays; rewriting a file in place (it has a second hard link), the signal
// waits until the file is whole, then stops the process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "sample_files.h"
#include "save_target_state.h"
#include "temp_folder.h"

namespace vz::hardening {
namespace {

using test::TempFolder;

struct InterruptCase {
    const char* name;
    const char* mode;  // how the probe saves: "replace" or "in-place" (a second hard link)
    int signal;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class SaveInterrupted : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(SaveInterrupted, LeavesNoTemporaryFileAndNoHalfWrittenFile) {
    const InterruptCase& c = GetParam();
    TempFolder folder;
    WriteAll(folder / "picture.bmp", samples::Bmp24(samples::PatternPicture(320, 200, 7)));
    const fs::path target = oldFile(folder / "old.out");
    const bool inPlace = std::string(c.mode) == "in-place";
    if (inPlace) fs::create_hard_link(target, folder / "other.out");

    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execl(SAVE_INTERRUPT_PROBE, SAVE_INTERRUPT_PROBE, c.mode, folder.path().c_str(),
                (folder / "picture.bmp").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string said;
    char ch;
    while (said.find('\n') == std::string::npos && ::read(out[0], &ch, 1) == 1) said += ch;
    ::close(out[0]);
    const bool stalled = said == "stalled\n";
    const std::vector<std::string> during = FolderListing(folder.path());
    ::kill(child, c.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(stalled) << "the probe said: " << said;

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
    EXPECT_EQ(strayTemporaries(folder.path()), std::vector<std::string>{});
    const Bytes reference = ReadFileBytes(folder / "reference.out");
    ASSERT_EQ(reference.size(), 1000u);
    if (inPlace) {
        EXPECT_EQ(ReadFileBytes(target), reference) << "the rewrite in place was cut short";
        EXPECT_EQ(ReadFileBytes(folder / "other.out"), reference);
    } else {
        EXPECT_EQ(during.size(), 4u) << "no temporary file while the save was stalled";
        EXPECT_EQ(ReadFileBytes(target), kOld);
        EXPECT_EQ(FolderListing(folder.path()), (std::vector<std::string>{"old.out", "picture.bmp", "reference.out"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, SaveInterrupted,
                         ::testing::Values(InterruptCase{"TermWhileReplacing", "replace", SIGTERM},
                                           InterruptCase{"InterruptWhileReplacing", "replace", SIGINT},
                                           InterruptCase{"TermWhileRewritingInPlace", "in-place", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vz::hardening
