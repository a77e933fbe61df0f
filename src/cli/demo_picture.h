#pragma once
#include "workspace/picture.h"

namespace vz::cli {

// A 320x200 photo-like picture made from gradients, shapes and texture, so the
// tool can be tried without a picture of one's own.
Picture makeDemoPicture();

}  // namespace vz::cli
