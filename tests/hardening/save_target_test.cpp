// Every save command onto what the user already has under the name: a link,
// a file with its own permission bits, owner or second name, a file the user
// may not write, a device, a FIFO, a socket, a folder. A save that succeeds
// writes the file the name leads to and leaves it the file it was (link,
// mode, owner, group, hard links); a refused save says why as a plain open
// would and leaves everything as it was. No temporary file is ever left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "file_helpers.h"
#include "sample_files.h"
#include "save_commands.h"
#include "save_target_state.h"
#include "temp_folder.h"
#include "workspace/file_system.h"

namespace vz::hardening {
namespace {

using test::TempFolder;

// ---- injected faults ------------------------------------------------------------------

struct Faults {
    int reserveErrno = 0;      // making room for an in-place rewrite fails
    int changeOwnerErrno = 0;  // the new file may not take the old one's owner
    long bytesBeforeEio = -1;  // >= 0: that many bytes go out in all, then writes fail with EIO
    int renameErrno = 0;       // the new file may not take the old one's place
};

class InjectedFiles final : public SystemFileSystem {
public:
    Faults faults;
    long written = 0;

    long write(int fd, const void* data, std::size_t size) override {
        if (faults.bytesBeforeEio >= 0) {
            const long room = faults.bytesBeforeEio - written;
            if (room <= 0) {
                errno = EIO;
                return -1;
            }
            size = std::min<std::size_t>(size, std::size_t(room));
        }
        const long n = SystemFileSystem::write(fd, data, size);
        if (n > 0) written += n;
        return n;
    }
    int reserve(int fd, off_t size) override {
        if (faults.reserveErrno) {
            errno = faults.reserveErrno;
            return -1;
        }
        return SystemFileSystem::reserve(fd, size);
    }
    int rename(const char* from, const char* to) override {
        if (faults.renameErrno) {
            errno = faults.renameErrno;
            return -1;
        }
        return SystemFileSystem::rename(from, to);
    }
    int changeOwner(int fd, uid_t owner, gid_t group) override {
        if (faults.changeOwnerErrno) {
            errno = faults.changeOwnerErrno;
            return -1;
        }
        return SystemFileSystem::changeOwner(fd, owner, group);
    }
};

// ---- the cases -------------------------------------------------------------------------

// A FIFO with a reader on the other end, collecting what arrives.
class FifoReader {
public:
    explicit FifoReader(fs::path fifo) : fifo_(std::move(fifo)) {
        ::mkfifo(fifo_.c_str(), 0644);
        thread_ = std::thread([this] {
            const int fd = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return;
            char buffer[4096];
            for (long n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) received_.insert(received_.end(), buffer, buffer + n);
            ::close(fd);
        });
    }
    // Everything that arrived; a writer that never came is stood in for, so the reader always ends.
    Bytes finish() {
        const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        thread_.join();
        return received_;
    }
    ~FifoReader() {
        if (thread_.joinable()) finish();
    }

private:
    fs::path fifo_;
    std::thread thread_;
    Bytes received_;
};

// What a case set up: the name the save is given, the file that name leads to
// (whose state is compared), and other names that must see the same file.
struct Prepared {
    Prepared(fs::path given, fs::path reached, std::vector<fs::path> otherNames = {})
        : given(std::move(given)), reached(std::move(reached)), otherNames(std::move(otherNames)) {}
    fs::path given, reached;
    std::vector<fs::path> otherNames;
    std::shared_ptr<FifoReader> reader;
    std::function<void()> undo;  // gives back what TempFolder cannot remove (an immutable flag)
    std::string skip;            // why the case cannot run here
};

enum class Rights { Own, OrdinaryUser };  // OrdinaryUser: as root, the save runs without root's file rights

struct TargetCase {
    std::string name;
    std::function<Prepared(const fs::path& folder, Faults& faults)> prepare;
    std::string reason = {};  // empty: the save succeeds
    Rights rights = Rights::Own;
    bool needsRoot = false;
};

bool setImmutable(const fs::path& file, bool on) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// Never a save onto a plain file of that name in /dev: a machine without the device skips.
Prepared device(const fs::path& name) {
    Prepared p{name, name};
    if (!fs::is_character_file(name)) p.skip = name.string() + " is not a device here";
    return p;
}

std::vector<TargetCase> targetCases() {
    return {
        {"link to a file",
         [](const fs::path& f, Faults&) {
             oldFile(f / "real.out", 0640);
             fs::create_symlink("real.out", f / "link.out");
             return Prepared{f / "link.out", f / "real.out"};
         }},
        {"link to a link to a file in another folder",
         [](const fs::path& f, Faults&) {
             fs::create_directories(f / "a");
             fs::create_directories(f / "b");
             oldFile(f / "a" / "real.out");
             fs::create_symlink("../a/real.out", f / "b" / "second.out");
             fs::create_symlink(f / "b" / "second.out", f / "first.out");
             return Prepared{f / "first.out", f / "a" / "real.out", {f / "b" / "second.out"}};
         }},
        {"link to a file not there yet",
         [](const fs::path& f, Faults&) {
             fs::create_symlink("new.out", f / "link.out");
             return Prepared{f / "link.out", f / "new.out"};
         }},
        {"links in a loop",
         [](const fs::path& f, Faults&) {
             fs::create_symlink("b.out", f / "a.out");
             fs::create_symlink("a.out", f / "b.out");
             return Prepared{f / "a.out", f / "a.out"};
         },
         std::strerror(ELOOP)},
        {"private file",
         [](const fs::path& f, Faults&) { return Prepared{oldFile(f / "old.out", 0600), f / "old.out"}; }},
        {"executable file", [](const fs::path& f, Faults&) { return Prepared{oldFile(f / "old.out", 0751), f / "old.out"}; }},
        {"file of another owner and group",
         [](const fs::path& f, Faults&) {
             oldFile(f / "old.out", 0664);
             Prepared p{f / "old.out", f / "old.out"};
             if (::chown(p.given.c_str(), 4321, 4322) != 0) p.skip = "cannot give the file away";
             return p;
         },
         "", Rights::Own, true},
        {"read-only file",
         [](const fs::path& f, Faults&) {
             ::chmod(f.c_str(), 0777);  // only the file's own bits stand in the way
             return Prepared{oldFile(f / "old.out", 0444), f / "old.out"};
         },
         std::strerror(EACCES), Rights::OrdinaryUser},
        {"another user's file",
         [](const fs::path& f, Faults&) {
             ::chmod(f.c_str(), 0777);
             return Prepared{oldFile(f / "old.out", 0644), f / "old.out"};
         },
         std::strerror(EACCES), Rights::OrdinaryUser, true},
        {"immutable file",
         [](const fs::path& f, Faults&) {
             Prepared p{oldFile(f / "old.out"), f / "old.out"};
             if (!setImmutable(p.given, true)) p.skip = "the file system has no immutable flag";
             p.undo = [file = p.given] { setImmutable(file, false); };
             return p;
         },
         std::strerror(EPERM), Rights::Own, true},
        {"writable file in a folder the user may not write",
         [](const fs::path& f, Faults&) {
             Prepared p{oldFile(f / "old.out", 0666), f / "old.out"};
             ::chmod(f.c_str(), 0555);
             return p;
         },
         std::strerror(EACCES), Rights::OrdinaryUser},
        {"file with a second hard link",
         [](const fs::path& f, Faults&) {
             oldFile(f / "old.out", 0640);
             fs::create_hard_link(f / "old.out", f / "other name.out");
             return Prepared{f / "old.out", f / "old.out", {f / "other name.out"}};
         }},
        {"file with a second hard link on a full disk",
         [](const fs::path& f, Faults& faults) {
             faults.reserveErrno = ENOSPC;
             oldFile(f / "old.out");
             fs::create_hard_link(f / "old.out", f / "other name.out");
             return Prepared{f / "old.out", f / "old.out", {f / "other name.out"}};
         },
         std::strerror(ENOSPC)},
        {"another user's file the user may write",
         [](const fs::path& f, Faults&) {
             ::chmod(f.c_str(), 0777);
             return Prepared{oldFile(f / "old.out", 0666), f / "old.out"};
         },
         "", Rights::OrdinaryUser, true},
        {"file whose owner the new file may not take",
         [](const fs::path& f, Faults& faults) {
             faults.changeOwnerErrno = EPERM;
             oldFile(f / "old.out", 0640);
             Prepared p{f / "old.out", f / "old.out"};
             if (::chown(p.given.c_str(), 4321, 4322) != 0) p.skip = "cannot give the file away";
             return p;
         },
         "", Rights::Own, true},
        {"file mounted onto its name",
         [](const fs::path& f, Faults& faults) {
             faults.renameErrno = EBUSY;  // what renaming onto a bind mount meets
             return Prepared{oldFile(f / "old.out", 0640), f / "old.out"};
         }},
        {"file that cannot be replaced for an input/output error",
         [](const fs::path& f, Faults& faults) {
             faults.renameErrno = EIO;
             return Prepared{oldFile(f / "old.out", 0640), f / "old.out"};
         },
         std::strerror(EIO)},
        {"the null device", [](const fs::path&, Faults&) { return device("/dev/null"); }},
        {"a full device", [](const fs::path&, Faults&) { return device("/dev/full"); }, std::strerror(ENOSPC)},
        {"FIFO with a reader",
         [](const fs::path& f, Faults&) {
             Prepared p{f / "pipe", f / "pipe"};
             p.reader = std::make_shared<FifoReader>(f / "pipe");
             return p;
         }},
        {"socket",
         [](const fs::path& f, Faults&) {
             Prepared p{f / "sock", f / "sock"};
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string name = p.given.string();
             if (name.size() >= sizeof address.sun_path) {
                 p.skip = "folder name too long for a socket";
             } else {
                 std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
                 if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) p.skip = "cannot bind";
             }
             ::close(fd);  // the socket file stays
             return p;
         },
         std::strerror(ENXIO)},
        {"folder",
         [](const fs::path& f, Faults&) {
             fs::create_directory(f / "taken");
             oldFile(f / "taken" / "keep.out");
             return Prepared{f / "taken", f / "taken" / "keep.out"};
         },
         std::strerror(EISDIR)},
        {"name of a folder not there yet",
         [](const fs::path& f, Faults&) { return Prepared{f / "new" / "", f / "new"}; }, std::strerror(EISDIR)},
    };
}

class SaveTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.showFirstDisplay();
        WriteAll(inputs / "picture.bmp", samples::Bmp24(samples::PatternPicture(320, 200, 5)));
        ASSERT_TRUE(OpenBitmap(app, inputs / "picture.bmp").ok);
    }

    // The bytes a command writes into a fresh file.
    Bytes reference(const SaveCommand& save) {
        const fs::path file = inputs / ("reference " + save.name);
        const Status s = save.run(app, file);
        EXPECT_TRUE(s.ok) << s.message;
        return ReadFileBytes(file);
    }

    TempFolder inputs;
    Workspace ws;
    NullDisplay display;
    InjectedFiles files;
    Application app{ws, display, files};
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class SaveTargetCase : public SaveTargetTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(SaveTargetCase, EverySaveWritesWhatTheNameLeadsToAndKeepsItAsItWas) {
    const TargetCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root";
    for (const SaveCommand& save : saveCommands()) {
        SCOPED_TRACE(save.name);
        files.faults = {};
        const Bytes expected = reference(save);
        files.written = 0;
        TempFolder folder(TempFolder::Access::EveryUser);
        Prepared p = c.prepare(folder.path(), files.faults);
        if (!p.skip.empty()) {
            if (p.undo) p.undo();
            GTEST_SKIP() << p.skip;
        }
        const NodeState nameBefore = stateOf(p.given), before = stateOf(p.reached);
        std::vector<NodeState> othersBefore;
        for (const fs::path& other : p.otherNames) othersBefore.push_back(stateOf(other));
        const std::vector<std::string> listing = FolderListing(folder.path());

        Status s;
        {
            std::optional<OrdinaryFileAccess> ordinary;
            if (c.rights == Rights::OrdinaryUser) ordinary.emplace();
            if (ordinary && !ordinary->effective()) {
                if (p.undo) p.undo();
                GTEST_SKIP() << "running as root and file access rights could not be dropped";
            }
            s = save.run(app, p.given);
        }
        const Bytes received = p.reader ? p.reader->finish() : Bytes{};
        const NodeState nameAfter = stateOf(p.given), after = stateOf(p.reached);
        if (p.undo) p.undo();

        EXPECT_EQ(strayTemporaries(folder.path()), std::vector<std::string>{});
        EXPECT_EQ(nameAfter.link, nameBefore.link) << "the name changed between link and file";
        if (before.exists) { EXPECT_EQ(after.type, before.type) << "replaced by another kind of file"; }
        if (!c.reason.empty()) {
            EXPECT_FALSE(s.ok) << "reported as saved";
            EXPECT_EQ(s.message, "could not write " + p.given.string() + ": " + c.reason);
            EXPECT_EQ(after, before) << "the old file changed";
            EXPECT_EQ(FolderListing(folder.path()), listing);
            for (std::size_t i = 0; i < p.otherNames.size(); ++i)
                EXPECT_EQ(stateOf(p.otherNames[i]), othersBefore[i]) << p.otherNames[i];
            continue;
        }
        ASSERT_TRUE(s.ok) << s.message;
        if (p.reader) { EXPECT_EQ(received, expected) << "the FIFO's reader got other bytes"; }
        if (!before.exists) { EXPECT_EQ(after.type, mode_t(S_IFREG)); }
        if (after.type == S_IFREG) { EXPECT_EQ(after.bytes, expected); }
        if (before.exists) {
            EXPECT_EQ(after.mode, before.mode);
            EXPECT_EQ(after.owner, before.owner);
            EXPECT_EQ(after.group, before.group);
            EXPECT_EQ(after.links, before.links);
        }
        for (const fs::path& other : p.otherNames) EXPECT_EQ(stateOf(other).bytes, expected) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveTargetCase, ::testing::ValuesIn(targetCases()), [](const auto& info) {
    std::string name;
    bool upper = true;
    for (char ch : info.param.name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            upper = true;
            continue;
        }
        name += upper ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return name;
});

// An in-place rewrite (the file has a second name) that fails after it began:
// the old bytes may be partly overwritten, so the complete new content stays
// in the temporary file, and the message says where.
TEST_F(SaveTargetTest, InPlaceRewriteThatFailsPartWayKeepsTheNewContent) {
    const SaveCommand& save = saveCommand("Save C64 VQ Frame");
    const Bytes expected = reference(save);
    TempFolder folder;
    const fs::path target = oldFile(folder / "old.out");
    fs::create_hard_link(target, folder / "other.out");
    files.faults = {};
    files.faults.bytesBeforeEio = long(expected.size()) + 100;  // the temporary file is whole, then 100 bytes in place
    files.written = 0;
    const Status s = save.run(app, target);
    EXPECT_FALSE(s.ok);
    const std::vector<std::string> stray = strayTemporaries(folder.path());
    ASSERT_EQ(stray.size(), 1u) << s.message;
    EXPECT_EQ(s.message, "could not write " + target.string() + ": " + std::strerror(EIO) +
                             "; the new content is kept in " + stray[0]);
    EXPECT_EQ(ReadFileBytes(stray[0]), expected);
    EXPECT_EQ(fs::hard_link_count(target), 2u);
}

}  // namespace
}  // namespace vz::hardening
