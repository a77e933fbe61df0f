#pragma once
// The Workspace's C64 screen. The refreshes take in what the C64 conversion
// reads, each the part it converts, at the moments the conversions happen;
// the screen is computed when it is first read after its inputs changed, and
// only then. Views and saves read it; nothing else writes it.
#include "workspace/workspace.h"

namespace vz {

// The reconstruction as the C64 view converts it (with the source frame and
// the 8x8 screen codes the view shows in a look).
void TakeInView(Workspace& ws);
// The 8x8 and the 16x16 codebook as their C64 views convert them.
void TakeInCodebook8x8(Workspace& ws);
void TakeInCodebook16x16(Workspace& ws);
// The settings a save writes the character set and colour RAM under; with
// the 8x8 screen codes just encoded, as the C64 saves write them.
void TakeInSavedSettings(Workspace& ws);
void TakeInScreenCodes(Workspace& ws);

// The screen of the inputs taken in, computed now if they changed since.
const C64Screen& C64ScreenOf(Workspace& ws);

// The screen as the C64 saves write it: the SourceFrame encoded with 8x8
// characters whatever the block mode (which rewrites DestImage and
// ScreenCodes and redraws nothing), its codes taken in.
const C64Screen& SavedC64Screen(Workspace& ws);

}  // namespace vz
