/*
 * Walks a GIF held in memory record by record until its first image, then decodes every line of
 * that image and discards the pixels. The library pulls its bytes through a read callback over a
 * cursor, and any error it reports becomes a failed Status. Extensions ahead of the image are
 * skipped, and nothing after that image is read.
 */
#include "input/gif_check.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "input/bmp_reader.h"

namespace vz {
namespace {

using Bytes = std::span<const std::uint8_t>;

struct MemoryInput {
    Bytes bytes;
    std::size_t at = 0;
};

int readMemory(GifFileType* gif, GifByteType* buf, int size) {
    auto& in = *static_cast<MemoryInput*>(gif->UserData);
    // Clamping to what is left keeps `at` from passing the end; a short count, 0 once the data is
    // used up, is how giflib learns that the input ended.
    const std::size_t n = std::min<std::size_t>(std::size_t(size), in.bytes.size() - in.at);
    std::memcpy(buf, in.bytes.data() + in.at, n);
    in.at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

Status damaged(int error) {
    // GifErrorString returns null for a code it doesn't know, and a std::string must not be built
    // from null.
    const char* text = GifErrorString(error);
    return Status::failure(std::string("GIF picture data is damaged (") + (text ? text : "invalid LZW data") + ")");
}

}  // namespace

Status CheckGifFirstFrame(Bytes bytes) {
    MemoryInput in{bytes};
    int error = 0;
    // `in` is declared before the handle, so it outlives it and the callback's UserData stays
    // valid until the file is closed.
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&in, readMemory, &error));
    if (!gif) return damaged(error);
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return damaged(gif->Error);
        if (record == TERMINATE_RECORD_TYPE) return Status::failure("GIF holds no picture");
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return damaged(gif->Error);
            // The sub-blocks must be read up to the null one, or the next record type would be
            // taken from the middle of the extension.
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return damaged(gif->Error);
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) return damaged(D_GIF_ERR_WRONG_RECORD);
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return damaged(gif->Error);
        const GifImageDesc& d = gif->Image;
        if (d.Width <= 0 || d.Height <= 0 || d.Left >= gif->SWidth || d.Top >= gif->SHeight)
            return Status::failure("GIF picture lies wholly outside its screen (" + std::to_string(d.Width) + "x" +
                                   std::to_string(d.Height) + " at " + std::to_string(d.Left) + "," +
                                   std::to_string(d.Top) + " on " + std::to_string(gif->SWidth) + "x" +
                                   std::to_string(gif->SHeight) + ")");
        // Widened first because both sides can reach 65535, and their product, 4294836225,
        // overflows a 32-bit int.
        if (std::int64_t(d.Width) * d.Height > kMaxDecodedPixels)
            return Status::failure("GIF picture of " + std::to_string(d.Width) + "x" + std::to_string(d.Height) +
                                   " pixels is too large to read");
        // Every line must decode; only the first frame is shown, so only it is checked.
        std::vector<GifPixelType> line(static_cast<std::size_t>(d.Width));
        for (int y = 0; y < d.Height; ++y)
            if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR) return damaged(gif->Error);
        return Status::success();
    }
}

}  // namespace vz
