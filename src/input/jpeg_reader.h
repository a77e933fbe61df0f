#pragma once
#include <cstdint>
#include <span>

#include "input/picture_rows.h"
#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

// Decodes a JPEG to RGB, keeping only the top-left maxWidth x maxHeight (it
// stops reading after the rows it needs and converts only the columns it
// needs). Greyscale, YCbCr and RGB JPEGs are read; CMYK/YCCK and 12-bit ones
// are refused. Data that is truncated or that the library reports as corrupt
// fails the decode instead of yielding a patched-up picture.
Status DecodeJpeg(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, Picture& out);
// The same, each row handed to `rows` as it is decoded; a failure may come
// after some rows, and then they count for nothing.
Status DecodeJpegRows(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, PictureRows& rows);
// The whole picture handed on as rows; one with a side over `side` is decoded
// at the largest of 1/2, 1/4 and 1/8 of its size that brings both sides
// within it (libjpeg's DCT scaling), and one that not even 1/8 brings there
// is refused.
Status DecodeWholeJpegRows(std::span<const std::uint8_t> bytes, int side, PictureRows& rows);

}  // namespace vz
