#pragma once
// Reads picture files (JPEG through libjpeg; BMP, PNG, GIF through Qt's image
// reader), recognised by their content. Only the top-left maxWidth x maxHeight
// is decoded into `out`, so a huge picture never needs huge memory.
//
// On failure `out` is left as it was and the message gives the reason (without
// the file name), e.g. "no such file" or "PNG data is truncated (no IEND chunk)".
// A file that is cut off or damaged fails as a whole, even where a decoder
// could have guessed part of it.
#include <cstdint>
#include <filesystem>
#include <span>

#include "input/picture_rows.h"
#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

// Larger files are refused before they are read.
inline constexpr std::uintmax_t kMaxPictureFileBytes = 512u * 1024 * 1024;

Status ReadPicture(const std::filesystem::path& file, int maxWidth, int maxHeight, Picture& out);
Status DecodePicture(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, Picture& out);
// The whole picture, nothing cut away: a JPEG with a side over `side`
// decoded smaller to fit within it (see DecodeWholeJpegRows); the other
// formats decoded whole, refused beyond kMaxDecodedPixels.
Status ReadWholePicture(const std::filesystem::path& file, int side, Picture& out);
// The same handed on row by row: a JPEG as it is decoded, the other formats
// once decoded whole. On failure the rows passed count for nothing.
Status ReadWholePictureRows(const std::filesystem::path& file, int side, PictureRows& rows);

}  // namespace vz
