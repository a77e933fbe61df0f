#pragma once
#include "app/application.h"

namespace vz {

// "Clear Codebook 8x8", "Clear Codebook 16x16", "Clear Codebook 24x21".
void ClearCodebookCommand(Application& app, BlockKind kind);

}  // namespace vz
