#include "workspace/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "workspace/file_name_text.h"
#include "workspace/temporary_files.h"

namespace vz {

namespace {

namespace fs = std::filesystem;
using Bytes = std::span<const std::uint8_t>;

std::string reasonFor(int error) { return std::generic_category().message(error); }

Status failureFor(const fs::path& file, int error) {
    return Status::failure("could not write " + FileNameText(file) + ": " + reasonFor(error));
}

// Follows symbolic links from `file` to the name that is really written: an
// existing file that is not a link, or a name that does not exist yet (which
// the save creates, as the shell's `>` would). Returns 0 or an errno value.
int followLinks(const fs::path& file, fs::path& resolved) {
    resolved = file;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(resolved.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        if (hops == 40) return ELOOP;  // the kernel's own limit
        char target[PATH_MAX];
        const ssize_t n = ::readlink(resolved.c_str(), target, sizeof target);
        if (n < 0) return errno;
        if (std::size_t(n) == sizeof target) return ENAMETOOLONG;
        const fs::path next(std::string(target, std::size_t(n)));
        resolved = next.is_absolute() ? next : resolved.parent_path() / next;
    }
}

// Eight characters that no other file in the folder is likely to have; the
// caller still creates the file exclusively and tries again on a clash.
std::string randomSuffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t raw = 0;
    if (::getrandom(&raw, sizeof raw, GRND_NONBLOCK) != ssize_t(sizeof raw)) {
        // No kernel randomness yet (early boot): a counter and the clock still differ per attempt.
        static std::atomic<std::uint64_t> counter{0};
        raw = (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(::getpid()) << 32 ^
              std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    std::string s(8, ' ');
    for (char& c : s) {
        c = kAlphabet[raw % (sizeof kAlphabet - 1)];
        raw /= sizeof kAlphabet - 1;
    }
    return s;
}

// Creates the temporary file beside `target` and has it removed if the
// process is stopped. Returns the descriptor or -1 (errno set).
int createTemporary(const fs::path& target, mode_t mode, fs::path& temporary,
                    std::optional<InFlightTemporary>& inFlight) {
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string stem = target.filename().string();
    if (stem.size() > 200) stem.resize(200);  // leave room for the suffix within NAME_MAX
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = directory / ("." + stem + ".tmp-" + randomSuffix());
        int error = 0;
        {
            SignalsHeldBack hold;  // no stop between creating the file and registering it
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                inFlight.emplace(temporary);
                return fd;
            }
            error = errno;
        }
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(FileSystem& files, int fd, Bytes bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = files.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // no progress and no error: treat as a full device
            errno = ENOSPC;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Makes the rename itself durable. Best effort: the new file is in place
// whether or not the folder's entry has reached the disk yet.
void syncFolderOf(const fs::path& file, FileSystem& files) {
    const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    files.fsync(fd);
    ::close(fd);
}

// Writes to a descriptor that is not replaced (a device, a FIFO, standard
// output) and closes it unless it is standard output.
Status writeThrough(const std::string& name, int fd, Bytes bytes, FileSystem& files) {
    bool written = writeAll(files, fd, bytes);
    int error = errno;
    if (fd != STDOUT_FILENO && ::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written) return Status::success();
    return Status::failure("could not write " + name + ": " + reasonFor(error));
}

// The name being replaced (links followed) and, when it exists, the file
// that is there, open for writing.
struct Target {
    fs::path path;
    int fd = -1;
    struct stat st {};
};

// The temporary file is complete and flushed; now its bytes go into the
// existing file, so that every hard link sees them and the owner stays.
Status copyInPlace(const fs::path& file, const Target& target, const fs::path& temporary,
                   std::optional<InFlightTemporary>& inFlight, Bytes bytes, FileSystem& files) {
    SignalsHeldBack hold;  // a stop waits until the old file is whole again
    const off_t size = off_t(bytes.size());
    if (size > 0 && files.reserve(target.fd, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        const int error = errno;  // no room: the old file is still untouched
        ::unlink(temporary.c_str());
        return failureFor(file, error);
    }
    if (::lseek(target.fd, 0, SEEK_SET) != 0 || !writeAll(files, target.fd, bytes) ||
        ::ftruncate(target.fd, size) != 0 || files.fsync(target.fd) != 0) {
        // Part of the old file may be overwritten: keep the only whole copy of the new one.
        const int error = errno;
        inFlight.reset();
        return Status::failure("could not write " + FileNameText(file) + ": " + reasonFor(error) +
                               "; the new content is kept in " + FileNameText(temporary));
    }
    ::unlink(temporary.c_str());
    return Status::success();
}

Status replace(const fs::path& file, const Target& target, Bytes bytes, FileSystem& files) {
    const bool existing = target.fd >= 0;
    fs::path temporary;
    std::optional<InFlightTemporary> inFlight;
    // A new file gets what an ordinary create gives (0666 less the umask); a
    // replacement stays private until it has the old file's bits.
    const int fd = createTemporary(target.path, existing ? 0600 : 0666, temporary, inFlight);
    if (fd < 0) return failureFor(file, errno);

    auto abandon = [&](int error, bool open) {
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        return failureFor(file, error);
    };
    if (!writeAll(files, fd, bytes)) return abandon(errno, true);

    bool inPlace = existing && target.st.st_nlink > 1;
    if (existing && !inPlace) {
        struct stat own {};
        if (::fstat(fd, &own) != 0) return abandon(errno, true);
        if ((own.st_uid != target.st.st_uid || own.st_gid != target.st.st_gid) &&
            files.changeOwner(fd, target.st.st_uid, target.st.st_gid) != 0) {
            // Not this user's to give away (EINVAL: an id outside this user namespace).
            if (errno != EPERM && errno != EINVAL) return abandon(errno, true);
            inPlace = true;
        }
        // After the owner: a change of owner clears the set-user-ID bit.
        if (!inPlace && ::fchmod(fd, target.st.st_mode & 07777) != 0) return abandon(errno, true);
    }
    if (files.fsync(fd) != 0) return abandon(errno, true);
    if (::close(fd) != 0) return abandon(errno, false);

    if (inPlace) return copyInPlace(file, target, temporary, inFlight, bytes, files);
    if (files.rename(temporary.c_str(), target.path.c_str()) != 0) {
        // A file mounted onto its name (a bind mount) cannot be renamed over, but can be rewritten.
        if (existing && errno == EBUSY) return copyInPlace(file, target, temporary, inFlight, bytes, files);
        return abandon(errno, false);
    }
    syncFolderOf(target.path, files);
    return Status::success();
}

}  // namespace

Status WriteFileAtomically(const fs::path& file, Bytes bytes, FileSystem& files) {
    if (file.empty()) return Status::failure("could not write the file: no file name given");
    if (file == "-") return writeThrough("standard output", STDOUT_FILENO, bytes, files);

    Target target;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno != ENOENT) return failureFor(file, errno);
        // A new name, or a link to one: the file is made where the links lead.
        if (const int error = followLinks(file, target.path)) return failureFor(file, error);
        if (!target.path.has_filename()) return failureFor(file, EISDIR);  // "name/" names a folder
        return replace(file, target, bytes, files);
    }
    if (S_ISDIR(st.st_mode)) return failureFor(file, EISDIR);

    // Opening for writing asks the kernel what a plain open would be told:
    // permission bits, an immutable or append-only file, a read-only file
    // system; a device, FIFO or socket is then written as `>` would write it.
    target.fd = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (target.fd < 0) return failureFor(file, errno);
    if (::fstat(target.fd, &target.st) != 0) {
        const int error = errno;
        ::close(target.fd);
        return failureFor(file, error);
    }
    if (!S_ISREG(target.st.st_mode)) return writeThrough(FileNameText(file), target.fd, bytes, files);

    // The regular file is replaced under the name the links lead to. A link
    // that names no such path (/dev/stdout onto a file, say) is written
    // through, as `>` would.
    struct stat named {};
    if (followLinks(file, target.path) != 0 || ::stat(target.path.c_str(), &named) != 0 ||
        named.st_dev != target.st.st_dev || named.st_ino != target.st.st_ino) {
        if (::ftruncate(target.fd, 0) != 0) {
            const int error = errno;
            ::close(target.fd);
            return failureFor(file, error);
        }
        return writeThrough(FileNameText(file), target.fd, bytes, files);
    }
    const Status result = replace(file, target, bytes, files);
    ::close(target.fd);
    return result;
}

}  // namespace vz
