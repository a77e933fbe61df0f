#pragma once
// The steps every picture load shares: decode the file, draw it unscaled at
// (0, 0) into the target picture (what it does not cover keeps what the
// picture showed) and make the whole target grey, storing the grey samples
// too when `samples` is given (a codebook load), and its colour before it
// turns grey when `colour` is given.
//
// A file that cannot be decoded changes nothing; the message names the file.
#include <filesystem>

#include "workspace/picture.h"
#include "workspace/status.h"
#include "workspace/workspace.h"

namespace vz {

Status LoadPictureInto(const std::filesystem::path& file, Picture& target, Sample* samples = nullptr,
                       Picture* colour = nullptr);

}  // namespace vz
