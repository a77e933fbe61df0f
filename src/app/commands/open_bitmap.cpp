#include "app/commands/open_bitmap.h"

#include "app/commands/load_over_buffer.h"
#include "app/commands/load_refresh.h"
#include "input/grey_capture.h"

namespace vz {

Status OpenBitmap(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();  // cancelled dialog: nothing changes
    Workspace& ws = app.ws;
    if (Status s = LoadPictureOverBuffer(file, ws.picture(PictureId::Source), ws.sourceFrame()); !s) return s;
    app.views.changed(PictureId::Source);
    GreyCapture(ws, 0);
    LoadRefresh(app);
    ws.settings.SourceLoaded = 1;
    // Frames put together by hand: "Amount of Frames" counts again as it stands.
    ws.settings.VideoFirstFrame = 0;
    ws.settings.VideoFramesRead = 0;
    return Status::success();
}

}  // namespace vz
