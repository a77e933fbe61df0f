#pragma once
// The grey rule of every load: g = (R + G + B) / 3, remainder dropped.
#include "workspace/workspace.h"

namespace vz {

constexpr int greyOf(Colour c) { return (redOf(c) + greenOf(c) + blueOf(c)) / 3; }

// Makes every pixel of `picture` grey; when `samples` is given, stores each
// grey value there too (row-major, the picture's own width).
void GreyPass(Picture& picture, Sample* samples = nullptr);

// Reads SourcePicture back into FrameStore at SourceFrameOffset + extraOffset.
void GreyCapture(Workspace& ws, int extraOffset);
// Stores `colour` (320x200) as the colour of the frame GreyCapture just wrote
// at the same offset.
void ColourCapture(Workspace& ws, const Picture& colour, int extraOffset);

}  // namespace vz
