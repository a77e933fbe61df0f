#pragma once
// Picture work that needs QtGui (and swscale), served by the
// "vezozu-qtimage.so" module, which is opened on first use: BMP, PNG and GIF
// decoding through Qt's image reader, and fitting a picture to the frame.
#include <cstdint>
#include <filesystem>
#include <span>

#include "input/picture_fit.h"
#include "input/picture_format.h"
#include "workspace/look_settings.h"
#include "workspace/picture.h"
#include "workspace/status.h"

namespace vz {

inline constexpr const char* kQtImageModuleFile = "vezozu-qtimage.so";
inline constexpr const char* kQtImageModuleEntry = "vezozu_qtimage_module";
inline constexpr unsigned kQtImageModuleVersion = 4;

struct QtImageModuleTable {
    unsigned size;
    unsigned version;
    Status (*decode)(std::span<const std::uint8_t> bytes, PictureFormat format, int maxWidth, int maxHeight,
                     Picture& out);
    Status (*loadFitted)(const std::filesystem::path& file, FitKind fit, Picture& target, PictureArea* covered,
                         Picture* colour);
    void (*stretchLevels)(Picture& grey, int top, PictureArea measured, Picture* colour);
    void (*fitPicture)(const Picture& picture, FitKind fit, Picture& target, PictureArea* covered, Picture* colour);
};

// DecodeWithQt, LoadFittedPicture and StretchLevels through the module; each
// fails with the module's error when it cannot be loaded (StretchLevels then
// leaves the picture as it is and returns the failure).
Status DecodeWithQtModule(std::span<const std::uint8_t> bytes, PictureFormat format, int maxWidth, int maxHeight,
                          Picture& out);
Status LoadFittedPictureWithModule(const std::filesystem::path& file, FitKind fit, Picture& target,
                                   PictureArea* covered = nullptr, Picture* colour = nullptr);
Status StretchLevelsWithModule(Picture& grey, int top, PictureArea measured = {}, Picture* colour = nullptr);
// FitPicture (a video frame) through the module, as above.
Status FitPictureWithModule(const Picture& picture, FitKind fit, Picture& target, PictureArea* covered = nullptr,
                            Picture* colour = nullptr);
// Whether the module loads; its error otherwise (checked before a video
// import that fits or stretches its frames, so no frame is half-done).
Status QtImageModuleReady();

}  // namespace vz
