#include "app/commands/process.h"

namespace vz {

Status Process(Application&) { return Status::failure("not available yet"); }

}  // namespace vz
