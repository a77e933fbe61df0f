#pragma once
// Opening a reader module's file under the rules that keep foreign code out:
// the folder and the file belong to root or to the user the program runs as
// (its effective user), neither is writable by group or others, and the
// module is a regular file, not a link, FIFO, device or folder. Nothing is
// read from a FIFO, so one named as a module cannot stall the program.
#include <filesystem>
#include <string>
#include <utility>

namespace vz {

// A file descriptor closed when it goes.
class ModuleFd {
public:
    explicit ModuleFd(int fd = -1) : fd_(fd) {}
    ~ModuleFd();
    ModuleFd(ModuleFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ModuleFd& operator=(ModuleFd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    // Gives the descriptor up, open.
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

struct OpenedModule {
    ModuleFd fd;          // open for reading when the module may be used
    bool missing = false;  // the folder or the file is not there
    std::string why;       // otherwise the rule it breaks, or the system's error
};

// The module `name` in `dir`, checked and opened.
OpenedModule OpenTrustedModule(const std::filesystem::path& dir, const char* name);

// A name that dlopen reaches the open file by (its /proc/self/fd entry), so
// what loads is the file that was checked whatever happens to the folder
// meanwhile; the path itself when /proc is not there and the path still
// leads to that file (only root or the owner could have replaced it since);
// empty (with `why`) when it no longer does. The dynamic loader knows a
// module by that name: once loaded, the descriptor must stay open, or its
// number, used again, would name the module already loaded.
std::string LoadName(const ModuleFd& fd, const std::filesystem::path& path, std::string& why);

}  // namespace vz
