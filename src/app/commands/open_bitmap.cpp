#include "app/commands/open_bitmap.h"

namespace vz {

Status OpenBitmap(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }

}  // namespace vz
