#pragma once
// Pictures of other sizes and exposures made into the 320x200 frame: scaled
// to fit ("contain", black bars) or to fill ("cover", centred crop) with
// Lanczos, after a JPEG's EXIF orientation; and levels stretched so the
// picture's 1st to 99th percentile spans the greys the C64 can show.
#include <filesystem>

#include "workspace/look_settings.h"
#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

// Largest picture side read for scaling; larger pictures are cut to it first.
inline constexpr int kMaxFittedSide = 4096;

// Replaces all of `target` (320x200) with the file's picture in grey, fitted.
Status LoadFittedPicture(const std::filesystem::path& file, FitKind fit, Picture& target);

// Replaces all of `target` (320x200) with `picture` in grey, fitted (a video
// frame: no orientation to apply). An empty picture leaves `target` alone.
void FitPicture(const Picture& picture, FitKind fit, Picture& target);

// Stretches the grey picture's 1st..99th percentile onto 0..top, in place.
void StretchLevels(Picture& grey, int top);

}  // namespace vz
