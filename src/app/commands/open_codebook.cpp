#include "app/commands/open_codebook.h"

namespace vz {

Status OpenCodebook8x8(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }
Status OpenCodebook16x16(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }

}  // namespace vz
