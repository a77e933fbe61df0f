/*
 * Copies a finished picture, plain or C64-converted, over the SourceFrame and refreshes from
 * there, so the next conversion starts from the previous result.
 */
#include "app/commands/feedback.h"

#include <algorithm>

#include "app/c64_screen.h"

namespace vz {

void DestToSource(Application& app) {
    std::copy_n(app.ws.DestImage.begin(), kFrameSamples, app.ws.sourceFrame());
    app.views.RefreshFromSource();
}

void C64DestToSource(Application& app) {
    const C64Screen& shown = C64ScreenOf(app.ws);
    std::copy_n(shown.view.begin(), kFrameSamples, app.ws.sourceFrame());
    app.views.RefreshFromSource();
}

}  // namespace vz
