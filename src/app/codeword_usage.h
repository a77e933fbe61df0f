#pragma once
#include "workspace/workspace.h"

namespace vz {

// How many different codewords the reconstruction shows: the distinct blocks
// of DestImage on the grid of `kind` (two equal codewords count once).
int CodewordsInUse(const Workspace& ws, BlockKind kind);

}  // namespace vz
