#pragma once
// Small input files of every kind the program reads, made in memory: the
// hardening tests cut and patch them into hostile inputs, and the fuzzers'
// seed corpora are written from them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "workspace/picture.h"

namespace vz::samples {

using Bytes = std::vector<std::uint8_t>;

// A picture with gradients and edges, so that every decoder has work to do.
Picture PatternPicture(int width, int height, int seed = 0);

// BMP files. Bmp24 is the program's own 24-bit writer; the others are the
// variants other programs write.
Bytes Bmp24(const Picture& picture);
Bytes BmpPalette8(int width, int height, bool rle);
Bytes BmpMono(int width, int height);
Bytes Bmp32BitFields(int width, int height);
// A complete-looking header whose declared size is width x height, followed
// by only `pixelBytes` bytes of pixel data.
Bytes BmpClaiming(std::int32_t width, std::int32_t height, std::size_t pixelBytes = 64);

enum class JpegKind { Grey, YCbCr420, YCbCr444, Progressive, Rgb, Cmyk, Restarts, Arithmetic, ArithmeticProgressive };
// The arithmetic-coded kinds are 4:4:4 (rows of blocks 8 pixels high).
Bytes Jpeg(const Picture& picture, JpegKind kind, int quality = 85);
// The same JPEG with the frame header's width and height replaced.
Bytes JpegDeclaring(Bytes jpeg, int width, int height);
// The same JPEG marked as extended sequential with 12-bit samples (SOF1,
// precision 12), as a 12-bit encoder would write its header.
Bytes JpegTwelveBit(Bytes jpeg);

// A 1-, 4- or 8-bit BMP whose pixel data follows the header directly: no palette.
Bytes BmpWithoutPalette(int bitsPerPixel, int width, int height);
// An RLE8 (bitsPerPixel 8) or RLE4 (4) BMP with a full grey palette and the
// given run-length codes as its pixel data.
Bytes BmpRunLength(int bitsPerPixel, int width, int height, const Bytes& codes);

// A valid progressive grey JPEG of 253 scans: the DC scan, then each AC
// coefficient on its own, its bits in four steps.
Bytes JpegOfManyScans();
// The same progressive JPEG with its last scan written `times` more times.
Bytes JpegRepeatingLastScan(Bytes jpeg, int times);

Bytes Png(const Picture& picture);
// The same PNG with the zlib checksum of its image data wrong (chunk CRCs right).
Bytes PngWithBadDataCheck(Bytes png);
// A 16-bit RGB PNG of width x height, every pixel the same grey.
Bytes Png16(int width, int height);

Bytes Gif(int width, int height);  // four grey levels, uncompressed LZW codes
enum class GifDamage { CutShortData, GarbageData, CodeSizeZero, CodeSizeTwelve, FrameOffScreen };
Bytes GifDamaged(GifDamage damage);

// RIFF AVI with one video stream: uncompressed 24-bit frames, or each frame a
// baseline JPEG ("MJPG").
Bytes AviUncompressed(int width, int height, int frames);
Bytes AviMotionJpeg(int width, int height, int frames);
// The same AVI with the frame count of its main and stream headers set to `frames`.
Bytes AviStating(Bytes avi, std::uint32_t frames);

// Offset just past the first occurrence of a RIFF four-character code ("movi",
// "idx1", "strf", ...), or 0 when absent: lets a test cut a file inside a known
// structure.
std::size_t RiffChunkOffset(std::span<const std::uint8_t> riff, const std::string& fourcc);

Bytes Truncated(Bytes bytes, std::size_t keep);

}  // namespace vz::samples
