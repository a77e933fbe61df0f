#pragma once
// A whole input file in memory, refused before reading when it is larger
// than its reader takes.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "workspace/status.h"

namespace vz {

// The reason alone on failure ("no such file", "file too large (...)"):
// the caller names the file.
Status ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::vector<std::uint8_t>& bytes);

}  // namespace vz
