#pragma once
// What a command needs loaded before its result means anything. Before any
// picture or video the frame is black, and so is every encode of it; before
// that or a codebook picture the codebook is black as well. "Process" and the
// saves refuse such a state instead of writing black files.
#include "app/application.h"

namespace vz {

enum class Needs {
    Nothing,        // the loads
    Frame,          // a picture or video frames (SourceLoaded)
    Codebook8x8,    // a frame, or an 8x8 codebook picture
    Codebook16x16,  // a frame, or a 16x16 codebook picture
};

struct Loaded {
    bool frame = false;
    bool codebook8x8 = false;
    bool codebook16x16 = false;
};

Loaded LoadedIn(const Application& app);
bool Satisfies(const Loaded& loaded, Needs needs);

}  // namespace vz
