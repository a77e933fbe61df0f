#pragma once
// Which picture format a file holds, judged by its first bytes only (never by
// its name), and checks that a file's container is complete before any decoder
// sees it: a decoder that fills a cut-off picture with guesses must not be
// mistaken for a good load.
#include <cstdint>
#include <span>

#include "workspace/status.h"

namespace vz {

enum class PictureFormat { Unknown, Jpeg, Bmp, Png, Gif };

PictureFormat DetectPictureFormat(std::span<const std::uint8_t> bytes);
const char* FormatName(PictureFormat format);

// Each walks the container's structure (markers, chunks, blocks) and fails
// when the data ends before the format's end marker.
Status CheckJpegComplete(std::span<const std::uint8_t> bytes);
Status CheckPngComplete(std::span<const std::uint8_t> bytes);
Status CheckGifComplete(std::span<const std::uint8_t> bytes);

// Declared picture size from the header, or {0, 0} when the header is too short.
struct DeclaredSize {
    std::int64_t width = 0, height = 0;
};
DeclaredSize PngDeclaredSize(std::span<const std::uint8_t> bytes);
DeclaredSize GifDeclaredSize(std::span<const std::uint8_t> bytes);

}  // namespace vz
