#include "workspace/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace vz {

namespace {

long realWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int realFsync(int fd) { return ::fsync(fd); }

FileIoCalls g_calls{realWrite, realFsync};

Status failureFor(const std::filesystem::path& file, int error) {
    return Status::failure("could not write " + file.string() + ": " + std::generic_category().message(error));
}

// A name that no other file in the directory is likely to have; the caller
// still creates it exclusively and retries on a clash.
std::string randomSuffix() {
    static std::mt19937_64 generator{std::random_device{}() ^ (std::uint64_t(::getpid()) << 32)};
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<int> pick(0, int(sizeof kAlphabet) - 2);
    std::string s(8, ' ');
    for (char& c : s) c = kAlphabet[pick(generator)];
    return s;
}

// Creates the temporary file beside `file` with the permissions an ordinary
// create would give (0666 less the umask). Returns the descriptor or -1 (errno set).
int createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::string stem = file.filename().string();
    if (stem.size() > 200) stem.resize(200);  // leave room for the suffix within NAME_MAX
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = directory / ("." + stem + ".tmp-" + randomSuffix());
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = g_calls.write(fd, bytes.data() + done, bytes.size() - done);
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
// whether or not the directory entry has reached the disk yet.
void syncDirectoryOf(const std::filesystem::path& file) {
    const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    g_calls.fsync(fd);
    ::close(fd);
}

}  // namespace

FileIoCalls SetFileIoCallsForTesting(FileIoCalls calls) {
    const FileIoCalls previous = g_calls;
    g_calls = {calls.write ? calls.write : realWrite, calls.fsync ? calls.fsync : realFsync};
    return previous;
}

Status WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    if (file.empty()) return Status::failure("could not write the file: no file name given");

    std::filesystem::path temporary;
    const int fd = createTemporary(file, temporary);
    if (fd < 0) return failureFor(file, errno);

    auto abandon = [&](int error) {
        ::unlink(temporary.c_str());
        return failureFor(file, error);
    };
    if (!writeAll(fd, bytes) || g_calls.fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return abandon(error);
    }
    if (::close(fd) != 0) return abandon(errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return abandon(errno);
    syncDirectoryOf(file);
    return Status::success();
}

}  // namespace vz
