/*
 * Encodes and decodes grey pictures with libpng's simplified API, rows packed without padding.
 * Encoding throws on failure; decoding returns a Status and checks the header before it unpacks
 * pixels.
 */
#include "app/project/grey_png.h"

#include <png.h>

#include <stdexcept>

namespace vz::project {

Bytes EncodeGreyPng(std::span<const std::uint8_t> samples, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // Without a buffer this call only works out the size needed; the second one writes the PNG.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), width, nullptr))
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    Bytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, samples.data(), width, nullptr))
        throw std::runtime_error(std::string("PNG encoding failed: ") + image.message);
    // `size` now holds the bytes really written.
    png.resize(size);
    return png;
}

Status DecodeGreyPng(std::span<const std::uint8_t> png, int width, int height, std::span<std::uint8_t> samples) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return Status::failure(std::string("not a PNG (") + image.message + ")");
    // Releases libpng's state on the early returns; after a finished read the call has nothing
    // left to free.
    struct Free {
        png_image& image;
        ~Free() { png_image_free(&image); }
    } free{image};
    // Colour, alpha, palette and 16-bit pictures each set a format bit, so they fail here.
    if (image.format != PNG_FORMAT_GRAY) return Status::failure("not an 8-bit grey PNG");
    if (image.width != png_uint_32(width) || image.height != png_uint_32(height))
        return Status::failure("a " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                               " picture, not " + std::to_string(width) + "x" + std::to_string(height));
    if (samples.size() != std::size_t(width) * std::size_t(height)) return Status::failure("wrong buffer size");
    // Damage may show only halfway through the rows, so they go to a scratch buffer first.
    Bytes decoded(samples.size());
    if (!png_image_finish_read(&image, nullptr, decoded.data(), width, nullptr))
        return Status::failure(std::string("damaged PNG (") + image.message + ")");
    std::copy(decoded.begin(), decoded.end(), samples.begin());
    return Status::success();
}

}  // namespace vz::project
