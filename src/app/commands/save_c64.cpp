#include "app/commands/save_c64.h"

namespace vz {

Status SaveC64VQFrame(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }
Status SaveC64Codebook(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }

}  // namespace vz
