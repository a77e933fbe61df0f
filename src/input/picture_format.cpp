#include "input/picture_format.h"

#include <algorithm>
#include <array>
#include <string>

namespace vz {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool startsWith(Bytes bytes, std::initializer_list<std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::uint32_t be32(Bytes b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}
unsigned be16(Bytes b, std::size_t at) { return (unsigned(b[at]) << 8) | b[at + 1]; }
unsigned le16(Bytes b, std::size_t at) { return unsigned(b[at]) | (unsigned(b[at + 1]) << 8); }

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Skips GIF data sub-blocks from `at`; returns the position after the
// terminating empty block, or npos when the data ends first.
std::size_t skipGifSubBlocks(Bytes b, std::size_t at) {
    while (at < b.size()) {
        const std::size_t len = b[at++];
        if (len == 0) return at;
        at += len;
    }
    return Bytes::extent;  // dynamic_extent: ran out of data
}

}  // namespace

PictureFormat DetectPictureFormat(Bytes bytes) {
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return PictureFormat::Jpeg;
    if (bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()))
        return PictureFormat::Png;
    if (startsWith(bytes, {'G', 'I', 'F', '8', '7', 'a'}) || startsWith(bytes, {'G', 'I', 'F', '8', '9', 'a'}))
        return PictureFormat::Gif;
    if (startsWith(bytes, {'B', 'M'})) return PictureFormat::Bmp;
    return PictureFormat::Unknown;
}

const char* FormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Jpeg: return "JPEG";
        case PictureFormat::Bmp: return "BMP";
        case PictureFormat::Png: return "PNG";
        case PictureFormat::Gif: return "GIF";
        default: return "unknown";
    }
}

Status CheckJpegComplete(Bytes b) {
    // Marker segments carry a length; entropy-coded data after SOS does not, but
    // inside it 0xFF is always followed by 0x00 (stuffing) or a restart marker,
    // so the next other marker ends it. The picture is complete at EOI.
    std::size_t at = 2;  // after SOI
    while (true) {
        if (at >= b.size()) break;
        if (b[at] != 0xFF) return Status::failure("JPEG data is damaged (no marker where one belongs)");
        while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
        if (at >= b.size()) break;
        const std::uint8_t marker = b[at++];
        if (marker == 0xD9) return Status::success();
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (at + 2 > b.size()) break;
        const std::size_t len = be16(b, at);
        if (len < 2) return Status::failure("JPEG data is damaged (bad segment length)");
        at += len;
        if (at > b.size()) break;
        if (marker != 0xDA) continue;
        while (at + 1 < b.size()) {  // entropy-coded data up to the next real marker
            if (b[at] == 0xFF) {
                const std::uint8_t next = b[at + 1];
                if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
                at += (next == 0xFF) ? 1 : 2;
            } else {
                ++at;
            }
        }
        if (at + 1 >= b.size()) break;
    }
    return Status::failure("JPEG data is truncated (no end-of-image marker)");
}

Status CheckPngComplete(Bytes b) {
    std::size_t at = kPngSignature.size();
    // The header chunk comes first: the declared size is read from it.
    const bool header = b.size() >= at + 8 && be32(b, at) == 13 && b[at + 4] == 'I' && b[at + 5] == 'H' &&
                        b[at + 6] == 'D' && b[at + 7] == 'R';
    if (b.size() >= at + 8 && !header) return Status::failure("PNG data is damaged (the first chunk is not IHDR)");
    while (at + 8 <= b.size()) {
        const std::uint32_t len = be32(b, at);
        if (len > 0x7FFFFFFFu) return Status::failure("PNG data is damaged (bad chunk length)");
        const bool end = b[at + 4] == 'I' && b[at + 5] == 'E' && b[at + 6] == 'N' && b[at + 7] == 'D';
        const std::uint64_t next = std::uint64_t(at) + 12 + len;
        if (next > b.size()) break;
        if (end) return Status::success();
        at = static_cast<std::size_t>(next);
    }
    return Status::failure("PNG data is truncated (no IEND chunk)");
}

Status CheckGifComplete(Bytes b) {
    constexpr std::size_t npos = Bytes::extent;
    if (b.size() < 13) return Status::failure("GIF data is truncated (header incomplete)");
    std::size_t at = 13;
    if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);  // global colour table
    while (at < b.size()) {
        const std::uint8_t kind = b[at++];
        if (kind == 0x3B) return Status::success();  // trailer
        if (kind == 0x21) {                            // extension: label, sub-blocks
            if (at >= b.size()) break;
            at = skipGifSubBlocks(b, at + 1);
        } else if (kind == 0x2C) {  // image: descriptor, local table, code size, sub-blocks
            if (at + 9 > b.size()) break;
            const std::uint8_t flags = b[at + 8];
            at += 9;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            if (at >= b.size()) break;
            // Codes start one bit wider than this: 1..8 bits cover every palette.
            const unsigned codeSize = b[at];
            if (codeSize < 1 || codeSize > 8)
                return Status::failure("GIF data is damaged (LZW minimum code size " + std::to_string(codeSize) + ")");
            at = skipGifSubBlocks(b, at + 1);
        } else {
            return Status::failure("GIF data is damaged (unknown block)");
        }
        if (at == npos) break;
    }
    return Status::failure("GIF data is truncated (no trailer)");
}

DeclaredSize PngDeclaredSize(Bytes b) {
    // IHDR is the first chunk: width and height right after its type.
    if (b.size() < 24) return {};
    return {be32(b, 16), be32(b, 20)};
}

DeclaredSize GifDeclaredSize(Bytes b) {
    if (b.size() < 10) return {};
    return {le16(b, 6), le16(b, 8)};
}

}  // namespace vz
