/*
 * Feeds a result image back as input by copying kFrameSamples samples over the SourceFrame, whose
 * previous samples are overwritten.
 */
#include "app/commands/feedback.h"

#include <algorithm>

namespace vz {

void DestToSource(Application& app) {
    std::copy_n(app.ws.DestImage.begin(), kFrameSamples, app.ws.sourceFrame());
    app.views.RefreshFromSource();
}

void C64DestToSource(Application& app) {
    std::copy_n(app.ws.C64Image.begin(), kFrameSamples, app.ws.sourceFrame());
    app.views.RefreshFromSource();
}

}  // namespace vz
