#pragma once
// The fit done the plain way, to hold the reader's against: the whole picture
// decoded, its grey and each channel made a plane of their own, oriented as Qt
// reads the file's EXIF, and each scaled whole by a Lanczos scaler of its own.
#include <filesystem>

#include "input/picture_fit.h"

namespace vz::test {

Status WholePictureFit(const std::filesystem::path& file, FitKind fit, Picture& target, PictureArea* covered,
                       Picture* colour);
// The same for a picture in memory (no orientation).
void WholePictureFit(const Picture& picture, FitKind fit, Picture& target, PictureArea* covered, Picture* colour);

}  // namespace vz::test
