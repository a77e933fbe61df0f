#pragma once
// The calls a save makes that move its bytes to disk or put the new file in
// place. A save is given the file system it writes through, as a command is
// given the display it shows on: the programs pass the real one, tests one
// that fails, or stalls, on cue.
#include <sys/types.h>

#include <cstddef>

namespace vz {

// Each call behaves like its POSIX namesake: a count or 0 on success, -1 with
// errno set on failure.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual long write(int fd, const void* data, std::size_t size) = 0;
    virtual int fsync(int fd) = 0;
    // Makes sure the first `size` bytes of the file have room on disk
    // (fallocate without changing the length or the content).
    virtual int reserve(int fd, off_t size) = 0;
    virtual int changeOwner(int fd, uid_t owner, gid_t group) = 0;  // fchown
    virtual int rename(const char* from, const char* to) = 0;
};

// The kernel's calls. Tests derive from it and override the call they break.
class SystemFileSystem : public FileSystem {
public:
    long write(int fd, const void* data, std::size_t size) override;
    int fsync(int fd) override;
    int reserve(int fd, off_t size) override;
    int changeOwner(int fd, uid_t owner, gid_t group) override;
    int rename(const char* from, const char* to) override;
};

// One shared instance of the real file system (it holds no state).
FileSystem& SystemFiles();

}  // namespace vz
