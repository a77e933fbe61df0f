// Every save command against a target it cannot write: a missing folder, a
// read-only folder, a full disk (an injected write failure, also after part of
// the file went out), a failing flush, a folder in the file's place. The file
// that was there is never truncated or damaged, nothing is left beside it, and
// the message names the file and the reason. A save that can write replaces
// the old file whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "file_helpers.h"
#include "sample_files.h"
#include "save_commands.h"
#include "workspace/file_system.h"

namespace vz::hardening {
namespace {

// ---- injected failures of the disk ---------------------------------------------------

int g_writeErrno = 0;            // every write fails with it
long g_bytesBeforeFailure = -1;  // >= 0: that many bytes go out, then writes fail
int g_fsyncErrno = 0;            // every flush of a regular file fails with it
long g_written = 0;

class InjectedDisk final : public SystemFileSystem {
public:
    InjectedDisk() { reset(); }
    void reset() {
        g_writeErrno = 0;
        g_bytesBeforeFailure = -1;
        g_fsyncErrno = 0;
        g_written = 0;
    }
    long write(int fd, const void* data, std::size_t size) override {
        if (g_bytesBeforeFailure >= 0) {
            const long room = g_bytesBeforeFailure - g_written;
            if (room <= 0) {
                errno = ENOSPC;
                return -1;
            }
            const long n = SystemFileSystem::write(fd, data, std::min<std::size_t>(size, std::size_t(room)));
            if (n > 0) g_written += n;
            return n;
        }
        if (g_writeErrno) {
            errno = g_writeErrno;
            return -1;
        }
        return SystemFileSystem::write(fd, data, size);
    }
    int fsync(int fd) override {
        struct stat st {};
        if (g_fsyncErrno && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            errno = g_fsyncErrno;
            return -1;
        }
        return SystemFileSystem::fsync(fd);
    }
};

// ---- the failure modes ----------------------------------------------------------------

// Prepares the target in `folder` (with an old file there unless the mode
// needs none) and returns it; `reason` is the system's words for the failure.
struct FailureMode {
    std::string name;
    std::function<fs::path(const fs::path& folder)> prepare;
    std::string reason;
    bool ordinaryAccess = false;  // run the save without root's file access rights
};

const Bytes kOldFile = [] {
    Bytes b(3000);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 37 + 11);
    return b;
}();

fs::path withOldFile(const fs::path& folder) {
    WriteAll(folder / "old.out", kOldFile);
    return folder / "old.out";
}

std::vector<FailureMode> failureModes() {
    return {
        {"missing folder", [](const fs::path& folder) { return folder / "not here" / "out.bin"; },
         std::strerror(ENOENT)},
        {"read-only folder", [](const fs::path& folder) {
             const fs::path target = withOldFile(folder);
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             return target;
         },
         std::strerror(EACCES), true},
        {"full disk", [](const fs::path& folder) {
             g_writeErrno = ENOSPC;
             return withOldFile(folder);
         },
         std::strerror(ENOSPC)},
        {"disk full after 100 bytes", [](const fs::path& folder) {
             g_bytesBeforeFailure = 100;
             return withOldFile(folder);
         },
         std::strerror(ENOSPC)},
        {"disk full at the last byte", [](const fs::path& folder) {
             g_bytesBeforeFailure = 999;  // the smallest save is 1000 bytes
             return withOldFile(folder);
         },
         std::strerror(ENOSPC)},
        {"flush fails", [](const fs::path& folder) {
             g_fsyncErrno = EIO;
             return withOldFile(folder);
         },
         std::strerror(EIO)},
        {"folder in the file's place", [](const fs::path& folder) {
             fs::create_directory(folder / "taken");
             WriteAll(folder / "taken" / "keep.txt", kOldFile);
             return folder / "taken";
         },
         ""},
    };
}

class SaveFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.showFirstDisplay();
        WriteAll(folder / "picture.bmp", samples::Bmp24(samples::PatternPicture(320, 200, 3)));
        ASSERT_TRUE(OpenBitmap(app, folder / "picture.bmp").ok);
    }

    TempFolder folder;
    Workspace ws;
    NullDisplay display;
    InjectedDisk disk;
    Application app{ws, display, disk};
};

TEST_F(SaveFailureTest, FailedSavesKeepTheOldFileAndSayWhy) {
    for (const FailureMode& mode : failureModes())
        for (const SaveCommand& save : saveCommands()) {
            SCOPED_TRACE(save.name + " with " + mode.name);
            TempFolder target{TempFolder::Access::EveryUser};
            // Refused for want of rights only if the test user could reach the folder at all.
            if (mode.ordinaryAccess && OrdinaryFileAccess().effective()) {
                ASSERT_EQ(WhyTestUserCannotReach(target.path()), "");
            }
            disk.reset();
            const fs::path file = mode.prepare(target.path());
            const bool hadOld = fs::is_regular_file(file);
            const auto listing = fs::exists(file.parent_path()) ? FolderListing(file.parent_path()) : std::vector<std::string>{};
            const auto inside = fs::is_directory(file) ? FolderListing(file) : std::vector<std::string>{};

            Status s;
            {
                std::optional<OrdinaryFileAccess> ordinary;
                if (mode.ordinaryAccess) ordinary.emplace();
                if (ordinary && !ordinary->effective())
                    GTEST_SKIP() << "running as root and file access rights could not be dropped";
                s = save.run(app, file);
            }
            EXPECT_FALSE(s.ok) << "reported as saved";
            EXPECT_NE(s.message.find(file.string()), std::string::npos) << "message does not name the file: " << s.message;
            EXPECT_NE(s.message.find(file.string() + ": " + mode.reason), std::string::npos)
                << "message does not give the reason \"" << mode.reason << "\": " << s.message;
            if (hadOld) { EXPECT_EQ(ReadFileBytes(file), kOldFile) << "the old file was damaged"; }
            if (fs::exists(file.parent_path())) { EXPECT_EQ(FolderListing(file.parent_path()), listing) << "files left behind"; }
            if (fs::is_directory(file)) { EXPECT_EQ(FolderListing(file), inside) << "the folder's contents changed"; }
        }
}

TEST_F(SaveFailureTest, SaveOverAnExistingFileReplacesItWhole) {
    for (const SaveCommand& save : saveCommands()) {
        SCOPED_TRACE(save.name);
        TempFolder target;
        const fs::path file = withOldFile(target.path());
        const Status s = save.run(app, file);
        ASSERT_TRUE(s.ok) << s.message;
        const Bytes now = ReadFileBytes(file);
        if (save.size) { EXPECT_EQ(now.size(), save.size); }
        EXPECT_NE(now, kOldFile);
        EXPECT_EQ(FolderListing(target.path()), std::vector<std::string>{"old.out"}) << "files left behind";
        // The same save again gives the same bytes: nothing of the old file survives in it.
        ASSERT_TRUE(save.run(app, file).ok);
        EXPECT_EQ(ReadFileBytes(file), now);
    }
}

// A save through a path with spaces and non-ASCII characters lands under
// exactly that name.
TEST_F(SaveFailureTest, SavesKeepUnusualNames) {
    const fs::path dir = folder / "Ausgabe für Zoë";
    fs::create_directory(dir);
    for (const SaveCommand& save : saveCommands()) {
        SCOPED_TRACE(save.name);
        const fs::path file = dir / ("Bild – " + save.name + " ½.out");
        ASSERT_TRUE(save.run(app, file).ok);
        EXPECT_TRUE(fs::is_regular_file(file));
    }
    EXPECT_EQ(FolderListing(dir).size(), saveCommands().size());
}

// The same on a file system that is really full: a 64 KB tmpfs, mounted by a
// helper in a mount namespace of its own (needs root; skipped otherwise).
TEST_F(SaveFailureTest, SavesOntoAReallyFullFileSystemKeepTheOldFile) {
    TempFolder mountPoint;
    const std::string command = std::string(FULL_DISK_PROBE) + " '" + mountPoint.path().string() + "' '" +
                                (folder / "picture.bmp").string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> lines;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, pipe)) lines.emplace_back(buf);
    ASSERT_EQ(::pclose(pipe), 0) << (lines.empty() ? "" : lines.back());
    ASSERT_FALSE(lines.empty());
    if (lines[0].rfind("skip ", 0) == 0) GTEST_SKIP() << lines[0];
    ASSERT_EQ(lines.size(), saveCommands().size());
    const std::string target = (mountPoint / "old.out").string();
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        ASSERT_EQ(fields.size(), 5u);
        EXPECT_EQ(fields[1], "0") << "reported as saved";
        EXPECT_EQ(fields[2], "1") << "the old file was damaged";
        EXPECT_EQ(fields[3], "2") << "files left behind (only the old file and the filler belong there)";
        EXPECT_NE(fields[4].find(target + ": " + std::strerror(ENOSPC)), std::string::npos);
    }
}

}  // namespace
}  // namespace vz::hardening
