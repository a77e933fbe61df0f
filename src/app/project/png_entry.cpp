/*
 * Converts between row-major 8-bit sample buffers and PNG data held in memory, through libpng's
 * simplified png_image interface. Encoding throws when libpng fails, while decoding returns a
 * Status and reports the reason in it. Both directions derive the pixel format from the channel
 * count by the same rule, so a picture written here is accepted when read with the same size and
 * channels.
 */
#include "app/project/png_entry.h"

#include <png.h>

#include <stdexcept>

namespace vz::project {

namespace {

png_uint_32 formatOf(int channels) { return channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY; }

}  // namespace

Bytes EncodePng(std::span<const std::uint8_t> samples, int width, int height, int channels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = formatOf(channels);
    png_alloc_size_t size = 0;
    const int stride = width * channels;
    // With a null buffer libpng only reports the size the encoding needs; the second call then
    // fills a buffer of that size. The stride is in samples, so 320 RGB pixels give 960.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), stride, nullptr))
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    Bytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, samples.data(), stride, nullptr))
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    // The second call sets size to the bytes really written, so any excess is cut off.
    png.resize(size);
    return png;
}

Status DecodePng(std::span<const std::uint8_t> png, int width, int height, std::span<std::uint8_t> samples,
                 int channels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return Status::failure(std::string("not a PNG (") + image.message + ")");
    // Releases libpng's read state on every return below, the early refusals included.
    struct Free {
        png_image& image;
        ~Free() { png_image_free(&image); }
    } free{image};
    // After the header is read, format describes the file itself, so palette, alpha and 16-bit
    // pictures fail this comparison instead of being converted.
    if (image.format != formatOf(channels))
        return Status::failure(channels == 3 ? "not an 8-bit RGB PNG" : "not an 8-bit grey PNG");
    if (image.width != png_uint_32(width) || image.height != png_uint_32(height))
        return Status::failure("a " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                               " picture, not " + std::to_string(width) + "x" + std::to_string(height));
    if (samples.size() != std::size_t(width) * std::size_t(height) * std::size_t(channels))
        return Status::failure("wrong buffer size");
    // A picture that breaks off halfway spoils only this scratch buffer.
    Bytes decoded(samples.size());
    if (!png_image_finish_read(&image, nullptr, decoded.data(), width * channels, nullptr))
        return Status::failure(std::string("damaged PNG (") + image.message + ")");
    std::copy(decoded.begin(), decoded.end(), samples.begin());
    return Status::success();
}

}  // namespace vz::project
