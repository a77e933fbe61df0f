#pragma once
// Handlers of the "Look" menu and the look options: each stores its choice and
// converts and redraws at once, as the conversion controls do.
#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// The brightest grey "auto" levels stretch to: what the cells can show.
int AutoLevelsTop(const Settings& s);

// A change of fit or levels opens the last picture again; a failure to read it
// keeps the frame as it was (the new look is kept) and comes back as the status.
// A look that could not act in the mode (app/look_rules.h) is refused and
// nothing changes.
Status SetLook(Application& app, const LookSettings& look);
Status SetLookPreset(Application& app, LookPreset preset);
Status SetDither(Application& app, DitherKind kind);
Status SetTrainIn(Application& app, TrainIn where);
Status SetCellColours(Application& app, CellColours colours);
Status SetSharedGreys(Application& app, SharedGreys greys);
Status SetFit(Application& app, FitKind fit);
Status SetLevels(Application& app, LevelsKind levels);

}  // namespace vz
