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

namespace {

// One setting of the look changed, the others kept.
template <typename T>
void setOne(Application& app, T LookSettings::*field, T value) {
    LookSettings l = app.ws.settings.look;
    l.*field = value;
    SetLook(app, l);
}

}  // namespace

void SetDither(Application& app, DitherKind kind) { setOne(app, &LookSettings::dither, kind); }
void SetTrainIn(Application& app, TrainIn where) { setOne(app, &LookSettings::trainIn, where); }
void SetCellColours(Application& app, CellColours colours) { setOne(app, &LookSettings::cellColours, colours); }
void SetFit(Application& app, FitKind fit) { setOne(app, &LookSettings::fit, fit); }
void SetLevels(Application& app, LevelsKind levels) { setOne(app, &LookSettings::levels, levels); }

}  // namespace vz
