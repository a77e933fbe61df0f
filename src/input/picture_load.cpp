/*
 * Decodes into a scratch picture first, so a failed read returns before the target is touched.
 */
#include "input/picture_load.h"

#include "input/grey_capture.h"
#include "input/picture_reader.h"
#include "workspace/file_name_text.h"

namespace vz {

Status LoadPictureInto(const std::filesystem::path& file, Picture& target, Sample* samples, Picture* colour) {
    Picture scratch;
    if (Status s = ReadPicture(file, target.width(), target.height(), scratch); !s)
        return Status::failure("could not read " + FileNameText(file) + ": " + s.message);
    target.drawAtOrigin(scratch);
    // Copied before the grey pass, and from the target, so it includes what the scratch picture
    // left uncovered.
    if (colour) *colour = target;
    GreyPass(target, samples);
    return Status::success();
}

}  // namespace vz
