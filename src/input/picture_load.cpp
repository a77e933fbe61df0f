/*
 * Decodes into a scratch picture no larger than the target, so a failed read returns before the
 * target is drawn on or turned grey.
 */
#include "input/picture_load.h"

#include "input/grey_capture.h"
#include "input/picture_reader.h"

namespace vz {

Status LoadPictureInto(const std::filesystem::path& file, Picture& target, Sample* samples) {
    Picture scratch;
    if (Status s = ReadPicture(file, target.width(), target.height(), scratch); !s)
        return Status::failure("could not read " + file.string() + ": " + s.message);
    target.drawAtOrigin(scratch);
    GreyPass(target, samples);
    return Status::success();
}

}  // namespace vz
