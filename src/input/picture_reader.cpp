/*
 * Turns the bytes of a picture file into pixels, choosing the decoder by the leading bytes. The
 * functions that take a path load the whole file into memory, then decode either a bounded part or
 * the whole picture, as a Picture or as rows. PNG and GIF data pass a container, a size and a data
 * check, in that order, before Qt's module gets them; JPEG and BMP go straight to their own
 * readers.
 */
#include "input/picture_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "input/bmp_reader.h"
#include "input/gif_check.h"
#include "input/jpeg_reader.h"
#include "input/picture_format.h"
#include "input/png_check.h"
#include "input/qt_image_module.h"
#include "input/whole_file.h"

namespace vz {
namespace {

Status checkDeclaredSize(DeclaredSize size, PictureFormat format) {
    if (size.width <= 0 || size.height <= 0)
        return Status::failure(std::string(FormatName(format)) + " declares an empty picture");
    // Two PNG sides of 4294967295 would multiply to about 1.8e19, past the 9.2e18 an int64 holds;
    // the side tests end the condition before that product is formed.
    if (size.width > kMaxDecodedPixels || size.height > kMaxDecodedPixels ||
        size.width * size.height > kMaxDecodedPixels)  // each side first: the product could overflow
        return Status::failure(std::string(FormatName(format)) + " picture of " + std::to_string(size.width) + "x" +
                               std::to_string(size.height) + " pixels is too large to read");
    return Status::success();
}

// Sides that leave every picture of a format other than JPEG whole (its
// readers bound it by kMaxDecodedPixels).
constexpr int kWholeSide = std::numeric_limits<int>::max();

Status readWholeRows(std::span<const std::uint8_t> bytes, int side, PictureRows& rows) {
    if (side <= 0) return Status::failure("no room to draw the picture");
    // Only a JPEG is shrunk to `side`. The other formats ignore its value, and since they are
    // decoded before the first row is passed, their failure leaves `rows` without even a begin.
    if (DetectPictureFormat(bytes) == PictureFormat::Jpeg) return DecodeWholeJpegRows(bytes, side, rows);
    Picture picture;
    if (Status s = DecodePicture(bytes, kWholeSide, kWholeSide, picture); !s) return s;
    PassRows(picture, rows);
    return Status::success();
}

}  // namespace

Status DecodePicture(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, Picture& out) {
    if (maxWidth <= 0 || maxHeight <= 0) return Status::failure("no room to draw the picture");
    if (bytes.empty()) return Status::failure("file is empty");
    const PictureFormat format = DetectPictureFormat(bytes);
    switch (format) {
        case PictureFormat::Jpeg: return DecodeJpeg(bytes, maxWidth, maxHeight, out);
        case PictureFormat::Bmp: return DecodeBmp(bytes, maxWidth, maxHeight, out);
        case PictureFormat::Png:
            // Must precede the size check: it establishes that the first chunk is a 13-byte IHDR,
            // so offsets 16 and 20 really hold the width and height.
            if (Status s = CheckPngComplete(bytes); !s) return s;
            if (Status s = checkDeclaredSize(PngDeclaredSize(bytes), format); !s) return s;
            if (Status s = CheckPngData(bytes); !s) return s;
            return DecodeWithQtModule(bytes, format, maxWidth, maxHeight, out);
        case PictureFormat::Gif:
            if (Status s = CheckGifComplete(bytes); !s) return s;
            if (Status s = checkDeclaredSize(GifDeclaredSize(bytes), format); !s) return s;
            if (Status s = CheckGifFirstFrame(bytes); !s) return s;
            return DecodeWithQtModule(bytes, format, maxWidth, maxHeight, out);
        case PictureFormat::Unknown: break;
    }
    return Status::failure("not a picture file (BMP, JPEG, PNG or GIF expected)");
}

Status ReadPicture(const std::filesystem::path& file, int maxWidth, int maxHeight, Picture& out) {
    std::vector<std::uint8_t> bytes;
    if (Status s = ReadWholeFile(file, kMaxPictureFileBytes, bytes); !s) return s;
    return DecodePicture(bytes, maxWidth, maxHeight, out);
}

Status ReadWholePictureRows(const std::filesystem::path& file, int side, PictureRows& rows) {
    std::vector<std::uint8_t> bytes;
    if (Status s = ReadWholeFile(file, kMaxPictureFileBytes, bytes); !s) return s;
    return readWholeRows(bytes, side, rows);
}

Status ReadWholePicture(const std::filesystem::path& file, int side, Picture& out) {
    std::vector<std::uint8_t> bytes;
    if (Status s = ReadWholeFile(file, kMaxPictureFileBytes, bytes); !s) return s;
    if (side <= 0) return Status::failure("no room to draw the picture");
    // An empty file is no JPEG either, so DecodePicture reports it as empty.
    if (DetectPictureFormat(bytes) != PictureFormat::Jpeg) return DecodePicture(bytes, kWholeSide, kWholeSide, out);
    PictureOfRows rows;
    if (Status s = DecodeWholeJpegRows(bytes, side, rows); !s) return s;
    // The rows are gathered apart and moved over only on success, so a JPEG failing halfway leaves
    // `out` as it was.
    out = std::move(rows.picture);
    return Status::success();
}

}  // namespace vz
