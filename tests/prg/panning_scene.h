#pragma once
// A camera pan over a generated landscape (sky with clouds, hills, trees and
// textured ground), for timing the player on content that changes the way
// real footage does: most characters change a little from picture to picture.
#include <cstdint>

#include "workspace/workspace.h"

namespace vz::prgtest {

// Frames firstFrame .. firstFrame + frames - 1, the camera moving
// pixelsPerFrame to the right each frame; `rows` of the 25 character rows
// (from the top) pan, the rest is a still foreground.
void FillPanningFrames(Workspace& ws, int firstFrame, int frames, int pixelsPerFrame, int rows = 25);

}  // namespace vz::prgtest
