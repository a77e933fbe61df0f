#pragma once
// A picture load over a view picture, without the view's selection outline:
// the file is drawn over the picture repainted from the buffer it shows, so
// what the file does not cover keeps the buffer's content and no outline
// drawn into the view reaches the frame or codebook taken from it.
#include <filesystem>

#include "workspace/picture.h"
#include "workspace/status.h"
#include "workspace/workspace.h"

namespace vz {

// `shown` is the buffer `target` shows; `samples` and `colour` as LoadPictureInto takes them.
// A file that cannot be decoded changes nothing.
Status LoadPictureOverBuffer(const std::filesystem::path& file, Picture& target, const Sample* shown,
                             Sample* samples = nullptr, Picture* colour = nullptr);

}  // namespace vz
