#include "app/look_controls.h"

#include "app/commands/open_bitmap.h"
#include "app/controls.h"

namespace vz {

int AutoLevelsTop(const Settings& s) {
    const bool fourGreys = s.HiresMode == 0 || s.TwoColours == 0;
    return fourGreys && s.look.cellColours == CellColours::Black ? 149 : 255;
}

void SetLook(Application& app, const LookSettings& look) {
    LookSettings& current = app.ws.settings.look;
    const bool reload = look.fit != current.fit || look.levels != current.levels;
    current = look;
    if (reload && !app.lastPicture.empty() && app.ws.settings.SourceLoaded == 1) {
        // The frame itself changes: load it again as "Open Bitmap" would.
        (void)OpenBitmap(app, app.lastPicture);
        return;
    }
    ConversionRefresh(app);
}

void SetLookPreset(Application& app, LookPreset preset) { SetLook(app, lookOfPreset(preset)); }

void SetDither(Application& app, DitherKind kind) {
    LookSettings l = app.ws.settings.look;
    l.dither = kind;
    SetLook(app, l);
}

void SetTrainIn(Application& app, TrainIn where) {
    LookSettings l = app.ws.settings.look;
    l.trainIn = where;
    SetLook(app, l);
}

void SetCellColours(Application& app, CellColours colours) {
    LookSettings l = app.ws.settings.look;
    l.cellColours = colours;
    SetLook(app, l);
}

void SetFit(Application& app, FitKind fit) {
    LookSettings l = app.ws.settings.look;
    l.fit = fit;
    SetLook(app, l);
}

void SetLevels(Application& app, LevelsKind levels) {
    LookSettings l = app.ws.settings.look;
    l.levels = levels;
    SetLook(app, l);
}

}  // namespace vz
