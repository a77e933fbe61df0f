#include "input/module_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vz {
namespace {

// What a file that is not a regular one is, for the message.
const char* kindOf(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFDIR: return "a folder";
        case S_IFLNK: return "a symbolic link";
        case S_IFIFO: return "a FIFO";
        case S_IFSOCK: return "a socket";
        case S_IFCHR:
        case S_IFBLK: return "a device";
        default: return "of an unknown kind";
    }
}

// Empty when `st` may be trusted; otherwise why not, as "<what> …".
std::string untrusted(const struct stat& st, const std::string& what) {
    const uid_t self = ::geteuid();
    if (st.st_uid != 0 && st.st_uid != self)
        return what + " belongs to user " + std::to_string(st.st_uid) + ", neither root nor the user running the program (" +
               std::to_string(self) + ")";
    if (st.st_mode & S_IWOTH) return what + " is writable by others";
    if (st.st_mode & S_IWGRP) return what + " is writable by its group";
    return {};
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

ModuleFd::~ModuleFd() {
    if (fd_ >= 0) ::close(fd_);
}

OpenedModule OpenTrustedModule(const std::filesystem::path& dir, const char* name) {
    const auto refused = [](std::string why) {
        OpenedModule r;
        r.why = std::move(why);
        return r;
    };
    const auto failed = [&](int error) {
        OpenedModule r = refused(std::strerror(error));
        r.missing = error == ENOENT;
        return r;
    };
    // The folder first, through one descriptor: the file is then looked up
    // in the very folder that was checked.
    const ModuleFd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!folder || ::fstat(folder.get(), &st) != 0) return failed(errno);
    if (std::string rule = untrusted(st, "its folder"); !rule.empty()) return refused(rule);
    // Looked at without following a link or opening it, so a FIFO or a
    // device is turned down before anything waits on it.
    if (::fstatat(folder.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return refused(std::string("it is ") + kindOf(st.st_mode) + ", not a regular file");
    // Should the name have been replaced since, the opened file is checked
    // again; O_NONBLOCK keeps a FIFO put there meanwhile from blocking.
    ModuleFd file(::openat(folder.get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file || ::fstat(file.get(), &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return refused(std::string("it is ") + kindOf(st.st_mode) + ", not a regular file");
    if (std::string rule = untrusted(st, "the file"); !rule.empty()) return refused(rule);
    OpenedModule opened;
    opened.fd = std::move(file);
    return opened;
}

std::string LoadName(const ModuleFd& fd, const std::filesystem::path& path, std::string& why) {
    struct stat opened {}, named {};
    if (::fstat(fd.get(), &opened) != 0) {
        why = std::strerror(errno);
        return {};
    }
    const std::string byFd = "/proc/self/fd/" + std::to_string(fd.get());
    if (::stat(byFd.c_str(), &named) == 0 && sameFile(opened, named)) return byFd;
    if (::stat(path.c_str(), &named) == 0 && sameFile(opened, named)) return path.string();
    why = "the file was replaced while it was being checked";
    return {};
}

}  // namespace vz
