/*
 * Setters behind the settings controls: a number or index is clamped, a check state becomes 0 or
 * 1, and the result is stored in app.ws.settings. What follows depends on the setting: the C64
 * conversion settings run ConversionRefresh, the source frame and block mode refresh from the
 * source and mark the selection again, and the rest are just stored. The two mode switches go
 * through setMode, which may refuse.
 */
#include "app/controls.h"

#include <algorithm>

#include "app/look_rules.h"

namespace vz {

namespace {
int clampTo(int v, SpinRange r) { return std::clamp(v, r.min, r.max); }

// One switch of the C64 mode, unless the look chooses the mode itself.
Status setMode(Application& app, int Settings::*field, bool on) {
    // The switch is tried on a copy, so that ModeClash can compare both states and a refusal
    // returns before the workspace is touched.
    Settings next = app.ws.settings;
    next.*field = on ? 1 : 0;
    if (const std::optional<LookClash> clash = ModeClash(app.ws.settings, next)) return Status::refusal(clash->why);
    app.ws.settings.*field = next.*field;
    ConversionRefresh(app);
    return Status::success();
}
}  // namespace

void ConversionRefresh(Application& app) {
    Views& v = app.views;
    v.ConvertPictureToC64();
    v.ConvertCodebook8x8ToC64();
    v.ConvertCodebook16x16ToC64();
    v.MarkSelectedCell(BlockKind::Char8x8);
    v.MarkSelectedCell(BlockKind::Block16x16);
}

void SetCodebookAmount(Application& app, int value) {
    // Stored one below the control's value: 2 becomes 1 and 256 becomes 255.
    app.ws.settings.CodebookLimit = clampTo(value, kCodebookAmountRange) - 1;
}

void SetIterationLoop(Application& app, int value) {
    app.ws.settings.IterationCount = clampTo(value, kIterationLoopRange);
}

void SetSourceImageFrame(Application& app, int value) {
    Settings& s = app.ws.settings;
    s.SourceFrame = clampTo(value, kSourceFrameRange);
    // Frames count from 1 but offsets from 0, so frame 3 starts at 2 * kFrameSlotSize. Both fields
    // must change together, before the refresh.
    s.SourceFrameOffset = (s.SourceFrame - 1) * kFrameSlotSize;
    app.views.RefreshFromSource();
    app.views.MarkSelection();
}

void SetAmountOfFrames(Application& app, int value) {
    app.ws.settings.FrameCount = clampTo(value, kAmountOfFramesRange);
}

void SetDitherStrength(Application& app, int value) {
    app.ws.settings.DitherStrength = clampTo(value, kDitherStrengthRange);
    ConversionRefresh(app);
}

void SetPruneThreshold(Application& app, int value) {
    // The control counts in hundreds: 2047 is stored as 204700.
    app.ws.settings.PruneThreshold = clampTo(value, kPruneThresholdRange) * 100;
}

// Clamped before the cast, so an index of -1 selects method 0.
void SetInitMethod(Application& app, int index) { app.ws.settings.InitMethod = InitMethod(std::clamp(index, 0, 4)); }

void SetClusteringMethod(Application& app, int index) {
    app.ws.settings.ClusteringMethod = ClusteringMethod(std::clamp(index, 0, 1));
}

void SetBlockMode(Application& app, int index) {
    app.ws.settings.BlockMode = static_cast<BlockKind>(std::clamp(index, 0, 2));
    app.views.RefreshFromSource();
    app.views.MarkSelection();
}

Status SetHiresC64(Application& app, bool on) {
    return setMode(app, &Settings::HiresMode, on);
}

void SetAdditiveDither(Application& app, bool on) {
    app.ws.settings.AdditiveDither = on ? 1 : 0;
    ConversionRefresh(app);
}

void SetIncCodebookValue(Application& app, bool on) { app.ws.settings.IncCodebookValue = on ? 1 : 0; }

Status SetTwoColours(Application& app, bool on) {
    return setMode(app, &Settings::TwoColours, on);
}

}  // namespace vz
