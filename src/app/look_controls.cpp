#include "app/look_controls.h"

#include <algorithm>

#include "app/commands/open_bitmap.h"
#include "app/commands/open_video.h"
#include "app/controls.h"
#include "app/look_rules.h"

namespace vz {

// The lower top of 149 needs all three conditions at once: four greys, black cell colours and the
// classic shared greys. Hires with two colours, for instance, gives 255 whatever the look.
int AutoLevelsTop(const Settings& s) {
    const bool fourGreys = s.HiresMode == 0 || s.TwoColours == 0;
    // Greys chosen per picture may take in white.
    return fourGreys && s.look.cellColours == CellColours::Black && s.look.greys == SharedGreys::Classic ? 149 : 255;
}

Status SetLook(Application& app, const LookSettings& look) {
    LookSettings& current = app.ws.settings.look;
    Settings next = app.ws.settings;
    next.look = look;
    // A combination that could not act is refused; one the mode already
    // broke (hires switched on since) does not hold up other changes.
    const std::vector<LookClash> before = LookClashesOf(app.ws.settings);
    for (const LookClash& c : LookClashesOf(next))
        if (std::find(before.begin(), before.end(), c) == before.end()) return Status::refusal(c.why);
    const bool reload = look.fit != current.fit || look.levels != current.levels ||
                        (look.levels == LevelsKind::Auto && AutoLevelsTop(next) != AutoLevelsTop(app.ws.settings));
    current = look;
    if (reload && !app.lastPicture.empty() && app.ws.settings.SourceLoaded == 1) {
        // The frame itself changes: load it again as "Open Bitmap" would.
        return OpenBitmap(app, app.lastPicture);
    }
    if (reload && !app.lastVideo.empty() && app.ws.settings.SourceLoaded == 1) return OpenVideo(app, app.lastVideo);
    ConversionRefresh(app);
    return Status::success();
}

Status SetLookPreset(Application& app, LookPreset preset) { return SetLook(app, lookOfPreset(preset)); }

namespace {

// One setting of the look changed, the others kept.
template <typename T>
Status setOne(Application& app, T LookSettings::*field, T value) {
    // Works on a copy: writing straight into the settings would leave SetLook no difference to
    // detect.
    LookSettings l = app.ws.settings.look;
    l.*field = value;
    return SetLook(app, l);
}

}  // namespace

Status SetDither(Application& app, DitherKind kind) { return setOne(app, &LookSettings::dither, kind); }
Status SetTrainIn(Application& app, TrainIn where) { return setOne(app, &LookSettings::trainIn, where); }
Status SetCellColours(Application& app, CellColours colours) { return setOne(app, &LookSettings::cellColours, colours); }
Status SetFit(Application& app, FitKind fit) { return setOne(app, &LookSettings::fit, fit); }
Status SetLevels(Application& app, LevelsKind levels) { return setOne(app, &LookSettings::levels, levels); }
Status SetSharedGreys(Application& app, SharedGreys greys) { return setOne(app, &LookSettings::greys, greys); }

}  // namespace vz
