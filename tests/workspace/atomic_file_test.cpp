// Atomic file writes: the old file survives every failure, no temporary file
// is left behind, and the message names the file and the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "workspace/atomic_file.h"

#include "file_bytes.h"
#include "folder_listing.h"
#include "temp_folder.h"
#include "test_user.h"

namespace vz {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::FolderListing;

// Runs WriteFileAtomically on real temporary folders and then looks at the returned status, the
// bytes under the target name and the folder listing, where a leftover temporary file would show.
// Failures arise in two ways: from real obstacles such as a missing directory, or from
// InjectedFiles, which a test passes as the file system and which obeys the global switches. SetUp
// clears those switches before each test because they outlive the fixture. The seed given to
// pattern() tells old content from new: seeds 9 and 10 differ at every byte.
Bytes pattern(std::size_t n, int seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i * 7 + seed);
    return b;
}

// ---- fault injection ---------------------------------------------------------------

int g_failWriteErrno = 0;     // when set, every write fails with it
int g_failFsyncErrno = 0;     // when set, every fsync of a file fails with it
bool g_oneByteWrites = false;  // partial writes of one byte each
int g_interruptsLeft = 0;      // writes that fail with EINTR before the rest succeed

int g_failRenameErrno = 0;     // when set, the rename fails with it

// Only write, fsync and rename are intercepted; what is not overridden, and any call without a
// fault set, goes to the real file system. The switches act only on writes that are given this
// object.
class InjectedFiles final : public SystemFileSystem {
public:
    long write(int fd, const void* data, std::size_t size) override {
        if (g_failWriteErrno) {
            errno = g_failWriteErrno;
            return -1;
        }
        // Counts down so that a caller that retries gets through in the end: with 3 set, three
        // calls fail with EINTR and the fourth writes.
        if (g_interruptsLeft > 0) {
            --g_interruptsLeft;
            errno = EINTR;
            return -1;
        }
        // The cap passes a size of 0 on unchanged. For larger sizes the call reports one byte
        // written, so the caller has to advance and call again.
        return SystemFileSystem::write(fd, data, g_oneByteWrites ? std::min<std::size_t>(size, 1) : size);
    }
    int fsync(int fd) override {
        struct stat st {};
        // Only regular files are failed; an fsync of a directory still reaches the system.
        if (g_failFsyncErrno && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            errno = g_failFsyncErrno;
            return -1;
        }
        return SystemFileSystem::fsync(fd);
    }
    int rename(const char* from, const char* to) override {
        // Fails before the real rename, so the target is untouched and the temporary file still
        // exists for the writer to remove.
        if (g_failRenameErrno) {
            errno = g_failRenameErrno;
            return -1;
        }
        return SystemFileSystem::rename(from, to);
    }
};

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        g_failWriteErrno = g_failFsyncErrno = g_failRenameErrno = g_interruptsLeft = 0;
        g_oneByteWrites = false;
    }
    // Open to every user: the read-only case writes as "nobody" when run as root.
    const test::TempFolder folder_{test::TempFolder::Access::EveryUser};
    // Members are initialised in the order they are declared, so folder_ has to stay above this
    // one.
    const fs::path dir_ = folder_.path();
    InjectedFiles files_;
};

TEST_F(AtomicFile, WritesANewFileUnderExactlyTheGivenName) {
    const fs::path target = dir_ / "frame";
    const Bytes data = pattern(1000, 1);
    const Status s = WriteFileAtomically(target, data);
    ASSERT_TRUE(s.ok) << s.message;
    EXPECT_EQ(test::ReadFileBytes(target), data);
    EXPECT_EQ(FolderListing(dir_), std::vector<std::string>{"frame"});
}

TEST_F(AtomicFile, NewFileGetsTheUsualPermissions) {
    // A fixed umask makes the expected mode independent of the environment: 0666 without 022 is
    // 0644. It holds for the whole process, so it is put back before an ASSERT can leave the test.
    const mode_t old = ::umask(022);
    const Status s = WriteFileAtomically(dir_ / "x.vqframe", pattern(10, 0));
    ::umask(old);
    ASSERT_TRUE(s.ok) << s.message;
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "x.vqframe").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The old file is longer on purpose: writing over it in place without truncating would leave 2952
// old bytes behind the 2048 new ones.
TEST_F(AtomicFile, ReplacesAnExistingLongerFile) {
    const fs::path target = dir_ / "cb.vqcodebook";
    test::WriteFileBytes(target, pattern(5000, 2));
    const Bytes data = pattern(2048, 3);
    ASSERT_TRUE(WriteFileAtomically(target, data).ok);
    EXPECT_EQ(test::ReadFileBytes(target), data);
    EXPECT_EQ(FolderListing(dir_), std::vector<std::string>{"cb.vqcodebook"});
}

TEST_F(AtomicFile, EmptyContentMakesAnEmptyFile) {
    test::WriteFileBytes(dir_ / "e", pattern(10, 0));
    ASSERT_TRUE(WriteFileAtomically(dir_ / "e", {}).ok);
    EXPECT_TRUE(test::ReadFileBytes(dir_ / "e").empty());
}

TEST_F(AtomicFile, RelativeNameIsTakenFromTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const Status s = WriteFileAtomically("plain", pattern(3, 4));
    // Restored before the first ASSERT, since the working directory belongs to the whole process
    // and an early return would carry it into later tests.
    fs::current_path(before);
    ASSERT_TRUE(s.ok) << s.message;
    EXPECT_EQ(test::ReadFileBytes(dir_ / "plain"), pattern(3, 4));
    EXPECT_EQ(FolderListing(dir_), std::vector<std::string>{"plain"});
}

TEST_F(AtomicFile, PartialAndInterruptedWritesStillWriteEverything) {
    // Three interrupted calls come first, then 300 writes of one byte each.
    g_oneByteWrites = true;
    g_interruptsLeft = 3;
    const Bytes data = pattern(300, 5);
    ASSERT_TRUE(WriteFileAtomically(dir_ / "slow", data, files_).ok);
    EXPECT_EQ(test::ReadFileBytes(dir_ / "slow"), data);
}

TEST_F(AtomicFile, MissingDirectory) {
    const fs::path target = dir_ / "no-such-dir" / "y.vqframe";
    const Status s = WriteFileAtomically(target, pattern(10, 0));
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "could not write " + target.string() + ": No such file or directory");
    // The missing directory must not be created as a side effect.
    EXPECT_TRUE(FolderListing(dir_).empty());
}

TEST_F(AtomicFile, TargetIsADirectory) {
    const fs::path target = dir_ / "taken";
    fs::create_directory(target);
    const Status s = WriteFileAtomically(target, pattern(10, 0));
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "could not write " + target.string() + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(target));
    // The listing shows that the refused write left nothing next to the directory.
    EXPECT_EQ(FolderListing(dir_), std::vector<std::string>{"taken"});
}

TEST_F(AtomicFile, EmptyNameIsRefused) {
    const Status s = WriteFileAtomically("", pattern(10, 0));
    EXPECT_FALSE(s.ok);
    // Only the presence of a message is required; its wording is left open.
    EXPECT_FALSE(s.message.empty());
}

// Every failure after the temporary file exists: the old file keeps its bytes.
struct FaultCase {
    const char* name;
    // Zero leaves that step working, so a row selects the step that fails by its one nonzero
    // value.
    int writeErrno, fsyncErrno, renameErrno;
    const char* reason;
};

class AtomicFileFault : public AtomicFile, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AtomicFileFault, OldFileIntactAndNoTemporaryLeft) {
    const FaultCase& c = GetParam();
    const fs::path target = dir_ / "old.vqframe";
    const Bytes old = pattern(1000, 9);
    test::WriteFileBytes(target, old);
    g_failWriteErrno = c.writeErrno;
    g_failFsyncErrno = c.fsyncErrno;
    g_failRenameErrno = c.renameErrno;
    // The new content has the same length as the old but differs at each byte, so even a partial
    // overwrite would be caught.
    const Status s = WriteFileAtomically(target, pattern(1000, 10), files_);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "could not write " + target.string() + ": " + c.reason);
    EXPECT_EQ(test::ReadFileBytes(target), old);
    EXPECT_EQ(FolderListing(dir_), std::vector<std::string>{"old.vqframe"});
}

INSTANTIATE_TEST_SUITE_P(Faults, AtomicFileFault,
                         ::testing::Values(FaultCase{"DiskFull", ENOSPC, 0, 0, "No space left on device"},
                                           FaultCase{"WriteIoError", EIO, 0, 0, "Input/output error"},
                                           FaultCase{"FsyncIoError", 0, EIO, 0, "Input/output error"},
                                           FaultCase{"QuotaExceeded", EDQUOT, 0, 0, "Disk quota exceeded"},
                                           FaultCase{"RenameIoError", 0, 0, EIO, "Input/output error"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs the write in a child process as the unprivileged user "nobody", so that
// directory permissions apply even when the tests run as root.
Status writeAsNobody(const fs::path& target, const Bytes& data) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return Status::failure("pipe failed");
    // Giving up root cannot be undone within a process, hence the child.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // Starts with neither 0 nor 1, so the parent can tell a failed change of user from a
        // result of the write.
        std::string report = "setuid failed";
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (::setgid(test::kNobodyGid) == 0 && ::setuid(test::kNobodyUid) == 0) {
            const Status s = WriteFileAtomically(target, data);
            // The first character carries the outcome and the rest the message, as in "0could not
            // write ...".
            report = (s.ok ? "1" : "0") + s.message;
        }
        // The _exit that follows ends the child without running the destructors of the fixture it
        // inherited or flushing copied output buffers.
        [[maybe_unused]] const auto n = ::write(pipeFds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[512];
    // Reads until end of file, which arrives only when no write end is open; the parent therefore
    // closes its own first, or this would wait forever. Reading before waitpid also keeps the
    // child from blocking on a full pipe.
    for (long n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    // An empty report, such as after a failed fork, counts as a failure of the helper too. The
    // "child:" prefix sets these apart from errors of the write itself.
    if (report.empty() || (report[0] != '0' && report[0] != '1')) return Status::failure("child: " + report);
    return report[0] == '1' ? Status::success() : Status::failure(report.substr(1));
}

TEST_F(AtomicFile, ReadOnlyDirectoryKeepsTheOldFile) {
    const fs::path target = dir_ / "locked.bmp";
    const Bytes old = pattern(100, 11);
    test::WriteFileBytes(target, old);
    // Refused for the read-only folder only if the writer could reach the folder at all.
    ASSERT_EQ(test::WhyTestUserCannotReach(dir_), "");
    using fs::perms;
    // Creating, renaming and removing entries needs write permission on the folder, so that is
    // what is taken away. Read and search permission stay, so the path can still be followed.
    fs::permissions(dir_, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                              perms::others_read | perms::others_exec);
    fs::permissions(target, perms::owner_read | perms::group_read | perms::others_read);
    // Root is not held back by permission bits, so a run as root has to hand the write to another
    // user.
    const Status s = ::geteuid() == 0 ? writeAsNobody(target, pattern(100, 12))
                                      : WriteFileAtomically(target, pattern(100, 12));
    // Comes before the checks, so the folder is writable again even if an ASSERT ends the test
    // early.
    fs::permissions(dir_, perms::owner_all);
    // Searching backwards from position 0 matches only at the start, so this tests for the prefix
    // of a failed helper.
    ASSERT_EQ(s.message.rfind("child:", 0), std::string::npos) << s.message;
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "could not write " + target.string() + ": Permission denied");
    EXPECT_EQ(test::ReadFileBytes(target), old);
    EXPECT_EQ(FolderListing(dir_), std::vector<std::string>{"locked.bmp"});
}

TEST_F(AtomicFile, PathThroughAPlainFile) {
    test::WriteFileBytes(dir_ / "plain", pattern(4, 0));
    // The parent of this path exists but is a file, so the reason differs from that of a missing
    // directory.
    const fs::path target = dir_ / "plain" / "x.vqframe";
    const Status s = WriteFileAtomically(target, pattern(10, 0));
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "could not write " + target.string() + ": Not a directory");
    EXPECT_EQ(test::ReadFileBytes(dir_ / "plain"), pattern(4, 0));
}

}  // namespace
}  // namespace vz
