/*
 * Runs a whole PNG through libpng and discards the pixels, just to learn whether it reads to the
 * end and, if not, why. An error raised at any point in readAll stores its text in the session and
 * jumps back to the setjmp there. CheckPngData owns the session from outside the abandoned frame,
 * so the libpng structs are still freed.
 */
#include "input/png_check.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vz {
namespace {

// Everything that must outlive a longjmp out of libpng lives here, on the heap.
struct PngSession {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    std::jmp_buf jump{};
    char message[256]{};
    std::vector<png_byte> row;
    png_structp png = nullptr;
    png_infop info = nullptr;

    // Also right after a half-finished setup: libpng ignores a null png, and info is passed only
    // if it was created.
    ~PngSession() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

[[noreturn]] void onError(png_structp png, png_const_charp text) {
    auto* s = static_cast<PngSession*>(png_get_error_ptr(png));
    // Copied, since the text may sit in a libpng stack frame that the jump discards.
    std::snprintf(s->message, sizeof s->message, "%s", text ? text : "unknown error");
    std::longjmp(s->jump, 1);
}

void onWarning(png_structp, png_const_charp) {}  // what Qt would also pass over

void readBytes(png_structp png, png_bytep out, png_size_t size) {
    auto* s = static_cast<PngSession*>(png_get_io_ptr(png));
    // Compares with what is left, because adding size to the position could wrap; the position
    // never passes the end, so the subtraction cannot.
    if (s->bytes.size() - s->at < size) png_error(png, "data ends early");
    std::memcpy(out, s->bytes.data() + s->at, size);
    s->at += size;
}

// Only trivially destructible locals in this frame: it is left by longjmp.
bool readAll(PngSession* s) {
    if (setjmp(s->jump)) return false;
    png_set_read_fn(s->png, s, readBytes);
    png_read_info(s->png, s->info);
    // Gives 7 for an interlaced picture, otherwise 1; each pass asks for every row, so 100
    // interlaced rows take 700 reads.
    const int passes = png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);
    s->row.resize(png_get_rowbytes(s->png, s->info));
    const png_uint_32 height = png_get_image_height(s->png, s->info);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(s->png, s->row.data(), nullptr);
    png_read_end(s->png, nullptr);
    return true;
}

}  // namespace

Status CheckPngData(std::span<const std::uint8_t> bytes) {
    auto s = std::make_unique<PngSession>();
    s->bytes = bytes;
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s.get(), onError, onWarning);
    if (s->png) s->info = png_create_info_struct(s->png);
    if (!s->png || !s->info) return Status::failure("out of memory");
    if (!readAll(s.get())) return Status::failure(std::string("PNG data is damaged (") + s->message + ")");
    return Status::success();
}

}  // namespace vz
