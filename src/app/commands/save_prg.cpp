#include "app/commands/save_prg.h"

#include <utility>
#include <algorithm>
#include <optional>
#include <string>

#include "app/c64_screen.h"
#include "c64/export/d64_image.h"
#include "c64/export/player_source.h"
#include "look/look_conversion.h"
#include "look/shared_greys.h"
#include "c64/prg/animation_program.h"
#include "c64/prg/frame_codes.h"
#include "c64/prg/hires_charset.h"
#include "c64/prg/interlaced_viewer.h"
#include "c64/prg/program_layout.h"
#include "c64/prg/viewer_program.h"
#include "encoding/encode_frame.h"
#include "workspace/atomic_file.h"

namespace vz {

namespace {

// The character mode a program shows the current conversion in, or a refusal.
Status characterMode(const Application& app, c64::CharacterMode& mode) {
    if (Status refused = C64ProgramBlockModeCheck(app); !refused) return refused;
    const Settings& s = app.ws.settings;
    if (s.look.inColour()) {
        // The colour looks have a character mode of their own.
        mode = s.look.colour == ColourLook::Hires ? c64::CharacterMode::Hires : c64::CharacterMode::Multicolour;
        return Status::success();
    }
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

// Multicolour: the character set "Save C64 Codebook" writes. Hires: one bit per
// pixel from the same converted codebook.
std::array<std::uint8_t, 2048> programCharset(const C64Screen& shown, c64::CharacterMode mode) {
    if (mode == c64::CharacterMode::Hires && !shown.inColour()) return c64::PackHiresCharset(shown.codebook8x8.data());
    return shown.charset;
}

// "frames 3, 7 and 12" in the window's frame numbers.
std::string frameList(const std::vector<int>& pictures, int firstFrame) {
    std::string out = pictures.size() == 1 ? "frame " : "frames ";
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        if (n > 0) out += n + 1 == pictures.size() ? " and " : ", ";
        out += std::to_string(firstFrame + pictures[n]);
    }
    return out;
}

// The registers that show the C64 view's multicolour greys.
c64::SharedColours sharedColours(const std::array<int, 4>& greys) {
    const auto colour = [&](int code) { return static_cast<std::uint8_t>(look::ColourOfGrey(greys[code])); };
    return {colour(0), colour(1), colour(2), static_cast<std::uint8_t>(8 + colour(3))};
}

// The shared colours of a colour screen or clip ($D021 alone in hires).
c64::SharedColours colourRegisters(const std::array<std::uint8_t, 3>& r, c64::CharacterMode mode) {
    c64::SharedColours shared{r[0], r[1], r[2], 8};
    if (mode == c64::CharacterMode::Hires) shared.hiresBackground = r[0];
    return shared;
}

c64::SharedColours registersOf(const C64Screen& shown, c64::CharacterMode mode) {
    return colourRegisters(shown.registers, mode);
}

// The registers the player sets for the clip: its greys, the colour clip's
// own, or the classic ones under colour RAM of each picture's own.
c64::SharedColours clipColours(const look::Animation& shown, c64::CharacterMode mode) {
    if (shown.registers) return colourRegisters(*shown.registers, mode);
    return shown.colours.empty() ? sharedColours(shown.greys) : c64::SharedColours{};
}

// What the viewer shows: the screen of "Save C64 VQ Frame" (an 8x8 encode
// whatever the block mode, which rewrites DestImage and ScreenCodes without
// redrawing anything) in the look, its characters and, when cells choose their
// colours, its colour RAM.
struct ViewerPicture {
    std::array<std::uint8_t, 2048> charset;
    c64::ScreenBytes screen;
    std::optional<c64::ScreenBytes> colours;
    std::optional<AlternatePicture> alternate;  // interlaced: shown in turn with the first
};

ViewerPicture viewerPicture(Workspace& ws, c64::CharacterMode mode) {
    const C64Screen& shown = SavedC64Screen(ws);
    ViewerPicture v{programCharset(shown, mode), shown.codes, std::nullopt, shown.alternate};
    if (look::ChoosesCellColours(ws.settings) || shown.inColour()) v.colours = shown.colourRam;
    return v;
}

// The viewer's file, or a refusal of the layout; rewrites DestImage and
// ScreenCodes as "Save C64 VQ Frame" does.
Status viewerFile(Application& app, c64::CharacterMode mode, std::vector<std::uint8_t>& file) {
    Workspace& ws = app.ws;
    const c64::ProgramLayout& layout = app.programOptions.layout;
    const ViewerPicture v = viewerPicture(ws, mode);
    const auto& tuneOption = app.programOptions.tune;
    const c64::ProgramTune* tune = tuneOption ? &*tuneOption : nullptr;
    if (v.alternate && tune) return Status::refusal("the interlaced viewer does not play music");
    try {
        if (v.alternate)
            file = c64::BuildInterlacedViewerProgram({v.charset, v.screen},
                                                     {v.alternate->charset, v.alternate->codes},
                                                     v.colours.value_or(C64ScreenOf(ws).colourRam), layout);
        else if (!v.colours)
            file = c64::BuildViewerProgram(v.charset, v.screen, mode, sharedColours(C64ScreenOf(ws).greys), layout,
                                           tune);
        else if (const C64Screen& shown = C64ScreenOf(ws); shown.inColour())
            file = c64::BuildViewerProgram(v.charset, v.screen, mode, *v.colours, registersOf(shown, mode), layout, tune);
        else
            file = c64::BuildViewerProgram(v.charset, v.screen, mode, *v.colours, layout, tune);
    } catch (const c64::LayoutError& e) {
        return Status::refusal(e.what());
    }
    return Status::success();
}

// The machines the player's checks answer for.
std::string machines(const Application& app) {
    switch (app.programOptions.standards) {
        case c64::VideoStandards::Pal: return "a PAL C64";
        case c64::VideoStandards::Ntsc: return "an NTSC C64";
        case c64::VideoStandards::Both: break;
    }
    return "a PAL or an NTSC C64";
}

Status writeText(Application& app, const std::filesystem::path& file, const std::string& text) {
    return WriteFileAtomically(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                               app.files);
}

Status checkRate(int framesPerSecond) {
    if (framesPerSecond >= c64::kMinFramesPerSecond && framesPerSecond <= c64::kMaxFramesPerSecond)
        return Status::success();
    return Status::refusal("The frame rate must be between 1 and 50 pictures per second, not " +
                           std::to_string(framesPerSecond) + ".");
}

// The 8x8 codes of every frame the training walks, which the player plays
// (none where the look trains characters of its own).
std::vector<c64::ScreenBytes> trainingFrameCodes(const Workspace& ws) {
    if (!look::ReadsGreyCodes(ws.settings)) return {};
    return c64::EncodeTrainingFrameCodes(ws, ws.settings.trainingFrameCount());
}

// The player of the training frames in the current look, or a refusal of the
// rate or the settings. Encoded aside: DestImage, ScreenCodes and the views
// keep what they show.
Status buildPlayer(Application& app, int framesPerSecond, c64::AnimationProgram& program, bool entryPoints,
                   PlayerTarget target = PlayerTarget::Program) {
    if (Status refused = checkRate(framesPerSecond); !refused) return refused;
    c64::CharacterMode mode{};
    if (Status refused = characterMode(app, mode); !refused) return refused;
    Workspace& ws = app.ws;
    // One choice of greys for the whole clip, set in $D021-$D023 and colour RAM.
    const C64Screen& screen = C64ScreenOf(ws);
    const look::Animation shown =
        look::AnimationOf(ws, screen, trainingFrameCodes(ws), look::GreysOfPlayer::Chosen);
    const auto charset = shown.ownCharset ? shown.charset : programCharset(screen, mode);
    // shown.colours: one colour-RAM screen per picture when cells choose their
    // colours, empty for the viewer's fixed colour RAM.
    if (!shown.alternateScreens.empty() && framesPerSecond > c64::kMaxInterlacedFramesPerSecond)
        return Status::refusal("The interlaced look shows each picture in two frames: at most " +
                               std::to_string(c64::kMaxInterlacedFramesPerSecond) + " pictures per second, not " +
                               std::to_string(framesPerSecond) + ".");
    c64::PlayerOptions options;
    options.alternate = {shown.alternateCharset, shown.alternateScreens};
    options.standards = app.programOptions.standards;
    options.playback = app.programOptions.playback;
    options.layout = app.programOptions.layout;
    options.entryPoints = entryPoints;
    options.tune = app.programOptions.tune;
    options.cartridge = target == PlayerTarget::Cartridge;
    try {
        program = c64::BuildAnimationProgram(charset, shown.screens, framesPerSecond, mode, shown.colours,
                                             clipColours(shown, mode), options);
    } catch (const c64::LayoutError& e) {
        return Status::refusal(e.what());
    }
    return Status::success();
}

// The player, or why there is none.
Status checkedPlayer(Application& app, int framesPerSecond, bool entryPoints, c64::AnimationProgram& program,
                     PlayerTarget target = PlayerTarget::Program) {
    if (Status refused = buildPlayer(app, framesPerSecond, program, entryPoints, target); !refused) return refused;
    Workspace& ws = app.ws;
    if (program.file.empty() && target == PlayerTarget::Cartridge)
        return Status::refusal("The " + std::to_string(ws.settings.trainingFrameCount()) +
                               " frames do not fit in a 1 MiB EasyFlash cartridge; the first " +
                               std::to_string(program.framesThatFit) + " fit at " + std::to_string(framesPerSecond) +
                               " pictures per second: " + app.names.lowerFrameCount + " to " +
                               std::to_string(program.framesThatFit) + " or fewer.");
    if (program.file.empty())
        return Status::refusal("The " + std::to_string(ws.settings.trainingFrameCount()) +
                               " frames do not fit in the C64's memory even compressed; the first " +
                               std::to_string(program.framesThatFit) + " fit at " + std::to_string(framesPerSecond) +
                               " pictures per second with the codebook as trained now: " + app.names.lowerFrameCount +
                               " to " + std::to_string(program.framesThatFit) + " or fewer and save again without " +
                               app.names.process + " (a codebook trained over other frames changes what fits).");
    // With the entry points every picture is built within one frame, whatever the rate.
    if (!program.lateFrames.empty() && entryPoints)
        return Status::refusal("With " + app.names.entryPoints + " each picture is built within one frame, whatever the rate: " +
                               frameList(program.lateFrames, ws.settings.SourceFrame) +
                               " change too much for that on " + machines(app) + ".");
    if (!program.lateFrames.empty())
        return Status::refusal("At " + std::to_string(framesPerSecond) + " pictures per second, " +
                               frameList(program.lateFrames, ws.settings.SourceFrame) +
                               " change too much to be built in time on " + machines(app) +
                               ". Every frame keeps its time at " + std::to_string(program.highestRate) +
                               " pictures per second or fewer.");
    if (!program.tornColourFrames.empty())
        return Status::refusal("In " + frameList(program.tornColourFrames, ws.settings.SourceFrame) +
                               " the colours change in too many places to be written before the picture is drawn on " +
                               machines(app) + ".");
    return Status::success();
}

// The player's file, or why there is none.
Status animationFile(Application& app, int framesPerSecond, std::vector<std::uint8_t>& file) {
    c64::AnimationProgram program;
    if (Status refused = checkedPlayer(app, framesPerSecond, app.programOptions.entryPoints, program); !refused)
        return refused;
    file = std::move(program.file);
    return Status::success();
}

}  // namespace

Status C64ProgramBlockModeCheck(const Application& app) {
    if (app.ws.settings.BlockMode == BlockKind::Char8x8) return Status::success();
    return Status::refusal("The C64 programs show 8x8 characters, and in this block mode the 8x8 codebook is not the "
                           "one trained: " + app.names.blockMode8x8 + ", run " + app.names.process +
                           ", then save.");
}

// Whether the programs can be laid out as asked: the viewer and a player of
// as many pictures, built on blank pictures (what the layout allows does not
// depend on them).
Status layoutCheck(const Application& app, const c64::ProgramLayout& layout,
                   const std::optional<c64::ProgramTune>& tuneOption) {
    if (layout == c64::ProgramLayout{} && !tuneOption) return Status::success();
    const c64::ProgramTune* tune = tuneOption ? &*tuneOption : nullptr;
    const bool interlaced = look::Interlaces(app.ws.settings);
    const std::array<std::uint8_t, 2048> charset{};
    const c64::ScreenBytes blank{};
    try {
        if (interlaced)
            c64::BuildInterlacedViewerProgram({charset, blank}, {charset, blank}, blank, layout);
        else if (look::ChoosesCellColours(app.ws.settings))
            c64::BuildViewerProgram(charset, blank, c64::CharacterMode::Multicolour, blank, layout, tune);
        else
            c64::BuildViewerProgram(charset, blank, c64::CharacterMode::Multicolour, c64::SharedColours{}, layout,
                                    tune);
        const std::vector<c64::ScreenBytes> pictures(std::size_t(std::clamp(app.ws.settings.trainingFrameCount(), 1, 256)));
        c64::PlayerOptions options;
        options.layout = layout;
        options.tune = tuneOption;
        if (interlaced) options.alternate.screens = pictures;
        c64::BuildAnimationProgram(charset, pictures, 25, c64::CharacterMode::Multicolour,
                                   look::ChoosesCellColours(app.ws.settings) ? pictures : std::vector<c64::ScreenBytes>{},
                                   {}, options);
    } catch (const c64::LayoutError& e) {
        return Status::refusal(e.what());
    }
    return Status::success();
}

Status C64ProgramSettingsCheck(const Application& app) {
    c64::CharacterMode mode{};
    if (Status refused = characterMode(app, mode); !refused) return refused;
    return layoutCheck(app, app.programOptions.layout, app.programOptions.tune);
}

Status ProgramLayoutCheck(const Application& app, const c64::ProgramLayout& layout) {
    return layoutCheck(app, layout, std::nullopt);
}

Status C64PlayerFile(Application& app, int framesPerSecond, PlayerTarget target, std::vector<std::uint8_t>& file) {
    if (target == PlayerTarget::Program) return animationFile(app, framesPerSecond, file);
    c64::AnimationProgram program;
    if (Status refused = checkedPlayer(app, framesPerSecond, false, program, target); !refused) return refused;
    file = std::move(program.file);
    return Status::success();
}

Status AnimationRefusal(Application& app, int framesPerSecond) {
    std::vector<std::uint8_t> file;
    return animationFile(app, framesPerSecond, file);
}

std::optional<int> AnimationFramesThatFit(Application& app, int framesPerSecond) {
    c64::AnimationProgram program;
    if (Status refused = buildPlayer(app, framesPerSecond, program, app.programOptions.entryPoints);
        !refused || !program.file.empty())
        return std::nullopt;
    return program.framesThatFit;
}

Status SaveC64Program(Application& app, const std::filesystem::path& file) {
    if (file.empty()) return Status::success();
    c64::CharacterMode mode{};
    if (Status refused = characterMode(app, mode); !refused) return refused;
    std::vector<std::uint8_t> bytes;
    if (Status refused = viewerFile(app, mode, bytes); !refused) return refused;
    return WriteFileAtomically(file, bytes, app.files);
}

Status SaveC64Animation(Application& app, const std::filesystem::path& file, int framesPerSecond) {
    if (file.empty()) return Status::success();
    std::vector<std::uint8_t> bytes;
    if (Status refused = animationFile(app, framesPerSecond, bytes); !refused) return refused;
    return WriteFileAtomically(file, bytes, app.files);
}

Status SaveC64AssemblerSource(Application& app, const std::filesystem::path& file, c64::AsmSyntax syntax) {
    if (file.empty()) return Status::success();
    Workspace& ws = app.ws;
    c64::CharacterMode mode{};
    if (Status refused = characterMode(app, mode); !refused) return refused;
    // The frames as the player shows them, the screen as the viewer does.
    look::Animation shown =
        look::AnimationOf(ws, C64ScreenOf(ws), trainingFrameCodes(ws), look::GreysOfPlayer::Chosen);
    const c64::SharedColours frameColours = clipColours(shown, mode);
    const ViewerPicture viewer = viewerPicture(ws, mode);
    c64::AsmData data{viewer.charset, viewer.screen, std::move(shown.screens), mode, viewer.colours,
                      std::move(shown.colours)};
    if (shown.ownCharset && shown.charset != viewer.charset) data.framesCharset = shown.charset;
    if (viewer.alternate) data.alternate = c64::AsmAlternate{viewer.alternate->charset, viewer.alternate->codes};
    if (!viewer.colours) data.shared = sharedColours(C64ScreenOf(ws).greys);
    if (C64ScreenOf(ws).inColour()) data.shared = registersOf(C64ScreenOf(ws), mode);
    // The clip's greys or colours may be another choice than the picture's (colours in either mode).
    if ((mode == c64::CharacterMode::Multicolour || shown.registers) && frameColours != data.shared)
        data.framesShared = frameColours;
    return writeText(app, file, c64::BuildAsmSource(data, syntax));
}

Status SaveC64PlayerSource(Application& app, const std::filesystem::path& file, int framesPerSecond,
                           c64::AsmSyntax syntax) {
    if (file.empty()) return Status::success();
    if (syntax == c64::AsmSyntax::KickAssembler)
        return Status::refusal("The player's source is written for ACME and ca65, not KickAssembler.");
    c64::AnimationProgram program;
    // The source leaves the tune out: a program of one's own plays its own.
    const std::optional<c64::ProgramTune> tune = std::exchange(app.programOptions.tune, std::nullopt);
    const Status refused = checkedPlayer(app, framesPerSecond, true, program);
    app.programOptions.tune = tune;
    if (!refused) return refused;
    return writeText(app, file, c64::BuildPlayerSource(program, syntax));
}

Status SaveC64DiskImage(Application& app, const std::filesystem::path& file, int framesPerSecond) {
    if (file.empty()) return Status::success();
    if (Status refused = checkRate(framesPerSecond); !refused) return refused;
    Workspace& ws = app.ws;
    c64::CharacterMode mode{};
    if (Status refused = characterMode(app, mode); !refused) return refused;
    std::vector<c64::DiskFile> files;
    if (ws.settings.trainingFrameCount() > 1) {
        std::vector<std::uint8_t> player;
        if (Status refused = animationFile(app, framesPerSecond, player); !refused) return refused;
        files.push_back({std::string(kDiskPlayerName), std::move(player)});
    }
    std::vector<std::uint8_t> viewer;
    if (Status refused = viewerFile(app, mode, viewer); !refused) return refused;
    files.insert(files.begin(), c64::DiskFile{std::string(kDiskViewerName), std::move(viewer)});
    try {
        return WriteFileAtomically(file, c64::BuildD64Image(std::string(kDiskName), std::string(kDiskId), files),
                                   app.files);
    } catch (const std::length_error&) {
        return Status::failure("The programs do not fit on one disk.");
    }
}

}  // namespace vz
