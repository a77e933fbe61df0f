/*
 * Caches the C64 screen over a snapshot of what it is computed from. Each TakeIn function copies
 * its part of the Workspace into ws.c64.inputs through common(), and C64ScreenOf recomputes only
 * when that snapshot differs from the one behind the cached screen. A change in the Workspace
 * therefore stays out of the screen until a TakeIn function has run.
 */
#include "app/c64_screen.h"

#include <algorithm>

#include "look/colour/colour_screen.h"
#include "look/look_conversion.h"
#include "encoding/encode_frame.h"

namespace vz {

namespace {

ConversionSettings conversionOf(const Settings& s) {
    return {s.BlockMode, s.CodebookLimit, s.HiresMode, s.TwoColours, s.AdditiveDither, s.DitherStrength, s.look};
}

// The settings of a part, and the source frame, which every look reads.
C64ScreenInputs& common(Workspace& ws, ConversionSettings C64ScreenInputs::*part) {
    C64ScreenInputs& in = ws.c64.inputs;
    // Only the chosen part and `latest` get the current settings; the other parts keep those of
    // their own last take-in.
    in.*part = in.latest = conversionOf(ws.settings);
    std::copy_n(ws.sourceFrame(), kFrameSamples, in.source.begin());
    if (ws.settings.look.inColour()) in.sourceColour = look::colour::FrameColourOf(ws, ws.settings.SourceFrame);
    else in.sourceColour.clear();
    // The source colours are cleared outside a colour look, so none from an earlier look stay in
    // the snapshot.
    return in;
}

}  // namespace

void TakeInView(Workspace& ws) {
    C64ScreenInputs& in = common(ws, &C64ScreenInputs::viewSettings);
    std::copy_n(ws.DestImage.begin(), kFrameSamples, in.dest.begin());
    in.screenCodes = ws.ScreenCodes;
}

void TakeInCodebook8x8(Workspace& ws) {
    const std::vector<Sample>& cb = ws.codebook(BlockKind::Char8x8);
    std::copy(cb.begin(), cb.end(), common(ws, &C64ScreenInputs::codebook8x8Settings).codebook8x8.begin());
}

void TakeInCodebook16x16(Workspace& ws) {
    const std::vector<Sample>& cb = ws.codebook(BlockKind::Block16x16);
    std::copy(cb.begin(), cb.end(), common(ws, &C64ScreenInputs::codebook16x16Settings).codebook16x16.begin());
}

void TakeInSavedSettings(Workspace& ws) { common(ws, &C64ScreenInputs::savedSettings); }

void TakeInScreenCodes(Workspace& ws) {
    common(ws, &C64ScreenInputs::savedSettings).screenCodes = ws.ScreenCodes;
}

const C64Screen& C64ScreenOf(Workspace& ws) {
    C64ScreenCache& c = ws.c64;
    if (!c.computed || !look::SameScreenInputs(c.inputs, c.computedFor)) {
        c.screen = look::ComputeC64Screen(c.inputs, DitherMatrices::of(ws));
        // Keeps the inputs beside the screen for the next comparison. The returned reference is to
        // the cached screen, which a later recomputation overwrites.
        c.computedFor = c.inputs;
        c.computed = true;
    }
    return c.screen;
}

const C64Screen& SavedC64Screen(Workspace& ws) {
    // Encoding comes first because it fills the ScreenCodes that the next step copies.
    EncodeFrame(ws, BlockKind::Char8x8);
    TakeInScreenCodes(ws);
    return C64ScreenOf(ws);
}

}  // namespace vz
