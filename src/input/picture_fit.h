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

// Largest side of a JPEG decoded for scaling: a larger one is decoded at
// 1/2, 1/4 or 1/8 of its size to fit within it (libjpeg's DCT scaling:
// cheaper than the full decode, a turned one held in a quarter of the memory,
// and the fitted frame about 50 dB PSNR from the full decode's), and fitted
// whole. Other formats and video frames are fitted whole at their own size,
// within their readers' bounds; nothing is cut before the fit.
inline constexpr int kMaxFittedSide = 4096;

// A rectangle of a picture; an empty one stands for the whole picture.
struct PictureArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PictureArea&) const = default;
};

// Replaces all of `target` (320x200) with the file's picture in grey, fitted.
// `covered`, when given, is set to the part the picture covers: contain's
// bars left out. `colour`, when given, is made the 320x200 picture in colour,
// fitted alike.
Status LoadFittedPicture(const std::filesystem::path& file, FitKind fit, Picture& target,
                         PictureArea* covered = nullptr, Picture* colour = nullptr);

// Replaces all of `target` (320x200) with `picture` in grey, fitted (a video
// frame: no orientation to apply), `covered` as above. An empty picture
// leaves `target` (and `covered`) alone.
void FitPicture(const Picture& picture, FitKind fit, Picture& target, PictureArea* covered = nullptr,
                Picture* colour = nullptr);

// Stretches the 1st..99th percentile of the grey picture's `measured` part
// onto 0..top, over the whole picture, in place; `colour`, when given, each
// channel by the same stretch.
void StretchLevels(Picture& grey, int top, PictureArea measured = {}, Picture* colour = nullptr);

}  // namespace vz
