#include "app/commands/save_prg.h"

namespace vz {

Status SaveC64Program(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }
Status SaveC64Animation(Application&, const std::filesystem::path&, int) { return Status::failure("not available yet"); }

}  // namespace vz
