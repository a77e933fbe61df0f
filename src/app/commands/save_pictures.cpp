#include "app/commands/save_pictures.h"

namespace vz {

Status SaveConvertedBitmap(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }
Status SaveCodebook8x8(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }
Status SaveCodebook16x16(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }
Status SaveC64BitmapPreview(Application&, const std::filesystem::path&) { return Status::failure("not available yet"); }

}  // namespace vz
