#pragma once
// Saves that never lose the file that was there: the bytes go to a temporary
// file beside the target, which is then renamed over it.
#include <cstdint>
#include <filesystem>
#include <span>

#include "workspace/status.h"

namespace vz {

// On failure the message names the file and the reason, and the old file is intact.
Status WriteFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace vz
