#include "app/commands/open_video.h"

namespace vz {

Status OpenVideo(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }

}  // namespace vz
