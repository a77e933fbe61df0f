#pragma once
// Saves that never lose the file that was there, and leave it the file the
// user had: the bytes go to a temporary file beside the target, which then
// takes the target's place with the target's permission bits, owner and group.
#include <cstdint>
#include <filesystem>
#include <span>

#include "workspace/file_system.h"
#include "workspace/status.h"

namespace vz {

// Writes `bytes` to `file`, under exactly that name (no extension is added),
// replacing what was there:
// - a regular file: the bytes go to a uniquely named temporary file in the
//   same folder, are flushed to disk, and the temporary file is renamed over
//   the target. An existing file keeps its permission bits, owner and group.
//   Where the new file could not keep them (another hard link to the file, an
//   owner or group the user may not give away) or cannot take the old one's
//   place (a file mounted onto its name), the complete temporary file is
//   copied into the existing one instead, so every name sees the new bytes.
// - a symbolic link: the file it leads to is written as above; the link stays.
// - a device, FIFO or socket: written directly, as the shell's `>` would.
// - the name "-": standard output.
// A file the user may not write is refused as a plain open would refuse it.
// On failure no temporary file is left and the old file is intact (one
// exception: an in-place copy that fails part-way keeps the temporary file and
// names it), and the message names the file and the reason
// ("could not write <file>: <reason>").
Status WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                           FileSystem& files = SystemFiles());

}  // namespace vz
