/*
 * Loads onto a separate canvas and moves it into the target only after success, so a failed load
 * leaves the view picture as it was.
 */
#include "app/commands/load_over_buffer.h"

#include <utility>

#include "input/picture_load.h"

namespace vz {

Status LoadPictureOverBuffer(const std::filesystem::path& file, Picture& target, const Sample* shown,
                             Sample* samples, Picture* colour) {
    Picture canvas(target.width(), target.height());
    canvas.paintGrey(shown);
    if (Status s = LoadPictureInto(file, canvas, samples, colour); !s) return s;
    target = std::move(canvas);
    return Status::success();
}

}  // namespace vz
