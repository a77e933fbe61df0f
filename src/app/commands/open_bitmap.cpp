#include "app/commands/open_bitmap.h"

#include "app/commands/load_over_buffer.h"
#include "app/commands/load_refresh.h"
#include "input/grey_capture.h"
#include "input/qt_image_module.h"
#include "app/look_controls.h"

namespace vz {

Status OpenBitmap(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();  // cancelled dialog: nothing changes
    Workspace& ws = app.ws;
    const LookSettings& look = ws.settings.look;
    Picture& source = ws.picture(PictureId::Source);
    PictureArea picture;  // where the levels are measured: the picture's own part of the view
    Picture colour;       // the same in colour
    if (look.fit == FitKind::Cut) {
        if (Status s = LoadPictureOverBuffer(file, source, ws.sourceFrame(), nullptr, &colour); !s) return s;
    } else if (Status s = LoadFittedPictureWithModule(file, look.fit, source, &picture, &colour); !s) {
        return s;  // a fitted picture covers the whole view: no outline survives it
    }
    if (look.levels == LevelsKind::Auto)
        if (Status s = StretchLevelsWithModule(source, AutoLevelsTop(ws.settings), picture, &colour); !s) return s;
    app.lastPicture = file;
    app.lastVideo.clear();
    app.views.changed(PictureId::Source);
    GreyCapture(ws, 0);
    ColourCapture(ws, colour, 0);
    LoadRefresh(app);
    ws.settings.SourceLoaded = 1;
    // Frames put together by hand: "Amount of Frames" counts again as it stands.
    ws.settings.VideoFirstFrame = 0;
    ws.settings.VideoFramesRead = 0;
    return Status::success();
}

}  // namespace vz
