#pragma once
// Saves that never lose the file that was there: the bytes go to a temporary
// file beside the target, which is then renamed over it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "workspace/status.h"

namespace vz {

// Writes `bytes` to `file`, under exactly that name (no extension is added),
// replacing any file of that name. The data goes to a uniquely named temporary
// file in the same directory, is flushed to disk and then renamed over `file`.
// On failure the temporary file is removed, the old file is intact, and the
// message names the file and the reason ("could not write <file>: <reason>").
Status WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// Fault injection for tests: the system calls that move the bytes to disk.
// Each behaves like its POSIX namesake (-1 and errno on failure).
struct FileIoCalls {
    long (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
};
// Installs `calls` (nullptr members mean the real call) and returns the previous set.
FileIoCalls SetFileIoCallsForTesting(FileIoCalls calls);

}  // namespace vz
