#pragma once
// Handlers of the settings controls. Each takes the control's new value (spin
// value, check state, combo index); values outside the control's range are
// clamped to it, as the control itself would.
#include "app/application.h"
#include "workspace/status.h"

namespace vz {

struct SpinRange {
    int min, max;
};
inline constexpr SpinRange kCodebookAmountRange{2, 256};
inline constexpr SpinRange kIterationLoopRange{0, 63};
inline constexpr SpinRange kSourceFrameRange{1, 255};
inline constexpr SpinRange kAmountOfFramesRange{1, 255};
inline constexpr SpinRange kDitherStrengthRange{0, 3};
inline constexpr SpinRange kPruneThresholdRange{0, 2047};

void SetCodebookAmount(Application& app, int value);    // spin 8
void SetIterationLoop(Application& app, int value);     // spin 9
void SetSourceImageFrame(Application& app, int value);  // spin 16
void SetAmountOfFrames(Application& app, int value);    // spin 18
void SetDitherStrength(Application& app, int value);    // spin 33
void SetPruneThreshold(Application& app, int value);    // spin 39
void SetInitMethod(Application& app, int index);        // combo 25
void SetClusteringMethod(Application& app, int index);  // combo 46
void SetBlockMode(Application& app, int index);         // combo 56
// "Hires C64" and "Two Colours" are refused, nothing changed, where the look
// sets the mode itself (ModeClash in app/look_rules.h), as SetLook refuses.
Status SetHiresC64(Application& app, bool on);          // check 29
void SetAdditiveDither(Application& app, bool on);      // check 32
void SetIncCodebookValue(Application& app, bool on);    // check 37
Status SetTwoColours(Application& app, bool on);        // check 38

// After a change of a C64 conversion setting: the three conversions, then the
// 8x8 and 16x16 cell outlines whatever BlockMode is.
void ConversionRefresh(Application& app);

}  // namespace vz
