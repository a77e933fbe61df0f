/*
 * Gathers the load flags of the application and tests them against what a command needs; a loaded
 * frame alone also meets either codebook need.
 */
#include "app/input_needs.h"

namespace vz {

Loaded LoadedIn(const Application& app) {
    return {app.ws.settings.SourceLoaded == 1, app.codebook8x8Loaded, app.codebook16x16Loaded};
}

bool Satisfies(const Loaded& loaded, Needs needs) {
    switch (needs) {
        case Needs::Nothing: return true;
        case Needs::Frame: return loaded.frame;
        case Needs::Codebook8x8: return loaded.frame || loaded.codebook8x8;
        case Needs::Codebook16x16: return loaded.frame || loaded.codebook16x16;
    }
    return false;
}

}  // namespace vz
