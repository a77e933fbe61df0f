/*
 * Forwards file operations to the system, leaving errno set for callers such as writeAll to read.
 */
#include "workspace/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace vz {

long SystemFileSystem::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int SystemFileSystem::fsync(int fd) { return ::fsync(fd); }

// Allocates blocks without changing the file's length, so copyInPlace can still give up here with
// the old content intact.
int SystemFileSystem::reserve(int fd, off_t size) { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size); }

int SystemFileSystem::changeOwner(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }

int SystemFileSystem::rename(const char* from, const char* to) { return std::rename(from, to); }

FileSystem& SystemFiles() {
    static SystemFileSystem files;
    return files;
}

}  // namespace vz
