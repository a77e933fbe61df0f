#include "app/commands/save_prg.h"

#include <string>

#include "app/commands/save_colours.h"
#include "c64/charset.h"
#include "c64/look/look_conversion.h"
#include "c64/look/shared_greys.h"
#include "c64/prg/animation_program.h"
#include "c64/prg/frame_codes.h"
#include "c64/prg/hires_charset.h"
#include "c64/prg/viewer_program.h"
#include "encoding/encode_frame.h"
#include "workspace/atomic_file.h"

namespace vz {

namespace {

// The character mode a program shows the current conversion in, or a refusal.
Status characterMode(const Application& app, c64::CharacterMode& mode) {
    const Settings& s = app.ws.settings;
    if (s.HiresMode == 0) {
        mode = c64::CharacterMode::Multicolour;
        return Status::success();
    }
    if (s.TwoColours == 1) {
        mode = c64::CharacterMode::Hires;
        return Status::success();
    }
    return Status::refusal("A C64 character screen cannot show four grey levels in hires: " + app.names.hiresOff +
                           " for multicolour, or " + app.names.twoColoursOn + ".");
}

// Multicolour: CharsetBytes as "Save C64 Codebook" packs it. Hires: one bit per
// pixel from the same converted codebook; CharsetBytes is left alone.
std::array<std::uint8_t, 2048> programCharset(Workspace& ws, c64::CharacterMode mode) {
    if (mode == c64::CharacterMode::Hires) return c64::PackHiresCharset(ws.C64Codebook8x8);
    PackCharset(ws);
    return ws.CharsetBytes;
}

// The registers that show the C64 view's multicolour greys.
c64::SharedColours sharedColours(const std::array<int, 4>& greys) {
    const auto colour = [&](int code) { return static_cast<std::uint8_t>(look::ColourOfGrey(greys[code])); };
    return {colour(0), colour(1), colour(2), static_cast<std::uint8_t>(8 + colour(3))};
}

}  // namespace

Status ProgramRefusal(const Application& app) {
    c64::CharacterMode mode{};
    return characterMode(app, mode);
}

Status SaveC64Program(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    Workspace& ws = app.ws;
    c64::CharacterMode mode{};
    if (Status refused = characterMode(app, mode); !refused) return refused;
    // The screen of "Save C64 VQ Frame": an 8x8 encode whatever the block mode,
    // which rewrites DestImage and ScreenCodes without redrawing anything.
    EncodeFrame(ws, BlockKind::Char8x8);
    look::RestoreScreen(ws);
    const auto charset = programCharset(ws, mode);
    if (!look::ChoosesCellColours(ws.settings))
        return WriteFileAtomically(
            file, c64::BuildViewerProgram(charset, ws.ScreenCodes, mode, sharedColours(ws.MulticolourGreys)), app.files);
    const std::array<std::uint8_t, 1000> colours = ScreenColourBytes(ws);
    return WriteFileAtomically(file, c64::BuildViewerProgram(charset, ws.ScreenCodes, mode, colours), app.files);
}

namespace {

// The player of the training frames, or the refusal; writes nothing. Encoded
// aside: DestImage, ScreenCodes and the views keep what they show.
Status buildAnimation(Application& app, int framesPerSecond, c64::AnimationProgram& program) {
    if (framesPerSecond < c64::kMinFramesPerSecond || framesPerSecond > c64::kMaxFramesPerSecond)
        return Status::refusal("The frame rate must be between 1 and 50 pictures per second, not " +
                               std::to_string(framesPerSecond) + ".");
    Workspace& ws = app.ws;
    c64::CharacterMode mode{};
    if (Status refused = characterMode(app, mode); !refused) return refused;
    // The player sets the classic greys, so the clip is made in those. Once it
    // sets $D021-$D023 and colour RAM from shown.greys, GreysOfPlayer::Chosen
    // here gives each clip the greys chosen for it.
    const look::Animation shown =
        look::AnimationOf(ws, c64::EncodeTrainingFrameCodes(ws), look::GreysOfPlayer::Classic);
    const std::vector<c64::ScreenBytes>& screens = shown.screens;
    const auto charset = shown.ownCharset ? shown.charset : programCharset(ws, mode);
    // The one call that builds the player. shown.colours holds one colour-RAM
    // screen per picture when cells choose their colours (empty otherwise); it
    // goes in as the player's per-frame colour input once the player takes it.
    program = c64::BuildAnimationProgram(charset, screens, framesPerSecond, mode);
    if (program.file.empty())
        return Status::refusal("The " + std::to_string(screens.size()) +
                               " frames do not fit in the C64's memory even compressed; the first " +
                               std::to_string(program.framesThatFit) + " fit: " + app.names.lowerFrameCount +
                               " to " + std::to_string(program.framesThatFit) + " or fewer.");
    return Status::success();
}

}  // namespace

Status AnimationRefusal(Application& app, int framesPerSecond) {
    c64::AnimationProgram program;
    return buildAnimation(app, framesPerSecond, program);
}

Status SaveC64Animation(Application& app, const std::filesystem::path& file, int framesPerSecond) {
    if (file.empty()) return Status::success();
    c64::AnimationProgram program;
    if (Status refused = buildAnimation(app, framesPerSecond, program); !refused) return refused;
    return WriteFileAtomically(file, program.file, app.files);
}

}  // namespace vz
