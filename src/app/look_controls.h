#pragma once
// Handlers of the "Look" menu and the look options: each stores its choice and
// converts and redraws at once, as the conversion controls do.
#include "app/application.h"

namespace vz {

// The brightest grey "auto" levels stretch to: what the cells can show.
int AutoLevelsTop(const Settings& s);

void SetLook(Application& app, const LookSettings& look);
void SetLookPreset(Application& app, LookPreset preset);
void SetDither(Application& app, DitherKind kind);
void SetTrainIn(Application& app, TrainIn where);
void SetCellColours(Application& app, CellColours colours);
void SetFit(Application& app, FitKind fit);        // reopens the last picture
void SetLevels(Application& app, LevelsKind levels);  // reopens the last picture

}  // namespace vz
