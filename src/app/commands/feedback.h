#pragma once
#include "app/application.h"

namespace vz {

// "Dest to Source": the reconstruction replaces the SourceFrame, then refresh.
void DestToSource(Application& app);
// "C64 Dest to Source": the C64 conversion replaces the SourceFrame, then refresh.
void C64DestToSource(Application& app);

}  // namespace vz
