#pragma once
// Picture files made by the input tests themselves. The generic writers (BMP,
// GIF, PNG, JPEG compression, the frame-header lookup) are the shared ones in
// tests/support; here are the input tests' own pictures and files on top of
// them, and a plain full JPEG decode to compare the reader against.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "photo_frames.h"
#include "picture_writers.h"
#include "temp_folder.h"
#include "workspace/picture.h"

namespace vz::test {

// --- GIF: a 256-entry global table -------------------------------------------
Bytes MakeGif(int width, int height, const std::vector<Colour>& palette256,
              const std::function<int(int x, int y)>& index);

// --- PNG with an alpha channel --------------------------------------------------
Bytes MakePngWithAlpha(int width, int height, const std::function<std::uint32_t(int x, int y)>& argb);

// --- JPEG ---------------------------------------------------------------------
struct JpegOptions {
    int quality = 90;
    int hSamp = 2, vSamp = 2;  // luma sampling factors: 2x2 = 4:2:0, 2x1 = 4:2:2, 1x1 = 4:4:4
    bool progressive = false;
    bool grey = false;
};
Bytes MakeJpeg(const Picture& picture, const JpegOptions& options = {});
Bytes MakeCmykJpeg(int width, int height, bool ycck);
// Full decode of the whole picture with the library's defaults, RGB out.
Picture ReferenceJpegDecode(const Bytes& jpeg);
// The JPEG with an EXIF APP1 segment after its SOI holding only the orientation tag (1..8).
Bytes WithExifOrientation(const Bytes& jpeg, int orientation);

// --- files ------------------------------------------------------------------------
// A test's own folder, with a shortcut that writes a file into it.
class TempDir : public TempFolder {
public:
    using TempFolder::TempFolder;
    std::filesystem::path file(const std::string& name, const Bytes& content) const;
};

// Top-left w x h of a picture.
Picture TopLeft(const Picture& p, int w, int h);

}  // namespace vz::test
