#pragma once
#include <cstdint>
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Save C64 VQ Frame": encodes the SourceFrame with 8x8 characters whatever the
// block mode (refilling ScreenCodes and DestImage, redrawing nothing), then
// writes the 1000 screen codes.
// "Save C64 Codebook": writes the 2048-byte character set of the C64 screen
// (the codebook as its C64 view last converted it).
// Both write under exactly the given name and report a failed write; what was
// recomputed before the write stays. An empty name is a cancelled dialog:
// nothing is done.
Status SaveC64VQFrame(Application& app, const std::filesystem::path& file);
Status SaveC64Codebook(Application& app, const std::filesystem::path& file);

// The same bytes after a two-byte load address (low byte first), as a C64
// toolchain or LOAD"FILE",8,1 takes a raw binary.
Status SaveC64VQFrameWithLoadAddress(Application& app, const std::filesystem::path& file, std::uint16_t address);
Status SaveC64CodebookWithLoadAddress(Application& app, const std::filesystem::path& file, std::uint16_t address);

}  // namespace vz
