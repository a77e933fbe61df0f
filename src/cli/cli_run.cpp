#include "cli/cli_run.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/open_codebook.h"
#include "app/commands/music.h"
#include "app/commands/open_video.h"
#include "app/commands/process.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_cartridge.h"
#include "app/commands/save_colours.h"
#include "app/commands/save_pictures.h"
#include "app/commands/save_prg.h"
#include "app/controls.h"
#include "app/input_needs.h"
#include "app/look_controls.h"
#include "app/project/open_project.h"
#include "app/project/save_project.h"
#include "cli/demo_picture.h"
#include "cli/fitting_frame_count.h"
#include "cli/interrupt.h"
#include "cli/terminal_progress.h"
#include "workspace/bmp_file.h"

namespace vz::cli {

namespace {

// Over a project only the options given apply (Options::applies). A look
// and mode that could not act together are refused before any handler runs,
// unless the project already held them so (as the window may leave them).
Status applySettings(Application& app, const Options& o) {
    const Settings& s = app.ws.settings;
    if (!o.project.empty()) {
        Settings next = s;
        if (o.applies("--hires")) next.HiresMode = o.hires ? 1 : 0;
        if (o.applies("--two-colours")) next.TwoColours = o.twoColours ? 1 : 0;
        next.look = lookOver(o, s.look);
        if (std::string why = LookRefusal(o, next, LookClashesOf(s)); !why.empty()) return Status::refusal(why);
    }
    const auto set = [&o](const char* option, bool differs) { return differs && o.applies(option); };
    if (set("--source-frame", o.sourceFrame != s.SourceFrame)) SetSourceImageFrame(app, o.sourceFrame);
    if (set("--frame-count", o.frameCount != s.FrameCount)) SetAmountOfFrames(app, o.frameCount);
    if (set("--codebook-amount", o.codebookAmount != s.CodebookLimit + 1)) SetCodebookAmount(app, o.codebookAmount);
    if (set("--block-mode", o.blockMode != index(s.BlockMode))) SetBlockMode(app, o.blockMode);
    // A mode the project's colour or interlaced look refuses waits for the
    // look given with it (checked above to go together).
    std::vector<std::function<Status()>> afterLook;
    const auto setMode = [&](Status (*handler)(Application&, bool), bool on) {
        if (!handler(app, on)) afterLook.push_back([&app, handler, on] { return handler(app, on); });
    };
    if (set("--hires", o.hires != (s.HiresMode == 1))) setMode(SetHiresC64, o.hires);
    if (set("--two-colours", o.twoColours != (s.TwoColours == 1))) setMode(SetTwoColours, o.twoColours);
    if (set("--additive-dither", o.additiveDither != (s.AdditiveDither == 1))) SetAdditiveDither(app, o.additiveDither);
    if (set("--dither-strength", o.ditherStrength != s.DitherStrength)) SetDitherStrength(app, o.ditherStrength);
    const BlockKind kind = s.BlockMode;
    if (set("--selected-codeword", o.selectedCodeword != app.ws.selectionOf(kind).SelectedCodeword)) {
        // As a click on that codeword in the codebook view would.
        app.ws.selectionOf(kind).SelectedCodeword = o.selectedCodeword;
        app.views.ShowCodebook(kind);
        app.views.MarkSelectedCodeword(kind);
    }
    if (set("--init", o.initMethod != int(s.InitMethod))) SetInitMethod(app, o.initMethod);
    if (set("--clustering", o.clustering != int(s.ClusteringMethod))) SetClusteringMethod(app, o.clustering);
    if (set("--iterations", o.iterations != s.IterationCount)) SetIterationLoop(app, o.iterations);
    if (set("--prune-threshold", o.pruneThreshold * 100 != s.PruneThreshold)) SetPruneThreshold(app, o.pruneThreshold);

    // Without a project nothing is loaded yet (nothing to reopen) and the parse
    // refused a look that could not act; over a project that was refused above,
    // and what can fail is reading its last picture or video again.
    if (const LookSettings look = lookOver(o, s.look); look != s.look)
        if (Status st = SetLook(app, look); !st && (!o.project.empty() || o.onlyGiven)) return st;
    for (const auto& step : afterLook)
        if (Status st = step(); !st) return st;
    return Status::success();
}

// The programs' settings the options give (over a project or in the window,
// those given); the tune is loaded apart (loadMusic).
void applyProgramOptions(Application& app, const Options& o) {
    c64::ProgramOptions& p = app.programOptions;
    const auto address = [](const std::optional<int>& at) -> std::optional<std::uint16_t> {
        if (!at) return std::nullopt;
        return static_cast<std::uint16_t>(*at);
    };
    if (o.applies("--video-standard")) p.standards = static_cast<c64::VideoStandards>(o.videoStandard);
    if (o.applies("--playback")) p.playback = static_cast<c64::Playback>(o.playback);
    if (o.applies("--vic-bank")) p.layout.vicBank = o.vicBank;
    if (o.applies("--screen")) p.layout.screen = address(o.screen);
    if (o.applies("--charset")) p.layout.charset = address(o.charset);
    if (o.applies("--load-address")) p.layout.loadAddress = static_cast<std::uint16_t>(o.loadAddress);
    if (o.applies("--entry-points")) p.entryPoints = o.entryPoints;
    // A tune given replaces the project's, which is not checked on its way out.
    if (!o.sid.empty()) {
        p.tune.reset();
        app.programMusic.reset();
    }
}

// --sid: refused as the programs would refuse the tune, naming the option.
Status loadMusic(Application& app, const Options& o) {
    if (o.sid.empty()) return Status::success();
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<const ChosenMusic> music;
    Status st = ReadTuneFile(o.sid, bytes);
    if (st) st = ChooseMusic(std::move(bytes), o.sid, o.sidSong, music);
    if (!st) {
        if (st.refused) st.message = "--sid " + o.sid + ": " + st.message;
        return st;
    }
    app.programOptions.tune = ProgramTuneOf(music->music);
    app.programMusic = std::move(music);
    return Status::success();
}

// Puts the pictures into consecutive frames from the chosen source frame on: with source frame 3,
// two pictures go to frames 3 and 4. OpenBitmap takes no frame number, so the source frame is
// moved before each load.
Status loadPictures(Application& app, const Options& o) {
    const int first = app.ws.settings.SourceFrame;
    for (std::size_t n = 0; n < o.pictures.size(); ++n) {
        const int frame = first + int(n);
        if (frame != app.ws.settings.SourceFrame) SetSourceImageFrame(app, frame);
        if (Status st = OpenBitmap(app, o.pictures[n]); !st) return st;
    }
    // Back to the frame the options chose, so that later steps do not work on the last picture's
    // frame. A failed load returns before this.
    if (app.ws.settings.SourceFrame != first) SetSourceImageFrame(app, first);
    return Status::success();
}

using Step = std::function<Status()>;

// "Process" and the saves on nothing loaded would train on, or write, a black
// frame or codebook: the first such step in the run order is named.
std::string nothingLoaded(const Options& o, const Loaded& loaded) {
    if (o.process && !Satisfies(loaded, Needs::Frame))
        return "--process: no PICTURE or --video FILE is given, so there is nothing to train on";
    const std::tuple<const char*, const std::string*, Needs> saves[] = {
        {"--dest-bmp", &o.destBmp, Needs::Frame},
        {"--codebook8x8-bmp", &o.codebook8x8Bmp, Needs::Codebook8x8},
        {"--codebook16x16-bmp", &o.codebook16x16Bmp, Needs::Codebook16x16},
        {"--c64-bmp", &o.c64Bmp, Needs::Frame},
        {"--vqcodebook", &o.vqcodebook, Needs::Codebook8x8},
        {"--vqframe", &o.vqframe, Needs::Frame},
        {"--vqcolours", &o.vqcolours, Needs::Frame},
        {"--registers", &o.registers, Needs::Frame},
        {"--prg", &o.prg, Needs::Frame},
        {"--animation-prg", &o.animationPrg, Needs::Frame},
        {"--d64", &o.d64, Needs::Frame},
        {"--asm", &o.asmFile, Needs::Frame},
        {"--crt", &o.crt, Needs::Frame},
    };
    for (const auto& [name, file, needs] : saves) {
        if (file->empty() || Satisfies(loaded, needs)) continue;
        const std::string option = name;
        switch (needs) {
            case Needs::Nothing: break;
            case Needs::Frame: return option + ": no PICTURE or --video FILE is given, so the frame is black";
            case Needs::Codebook8x8:
                return option + ": no PICTURE, --video FILE or --load-codebook8x8 FILE is given, so the 8x8 codebook is black";
            case Needs::Codebook16x16:
                return option +
                       ": no PICTURE, --video FILE or --load-codebook16x16 FILE is given, so the 16x16 codebook is black";
        }
    }
    return {};
}

// Refusals name the options that change them, as the window names its controls.
SettingNames optionNames() {
    SettingNames n;
    n.pairReduction = "--init ipr";
    n.lowerFrameCount = "lower --frame-count";
    n.hiresOff = "leave out --hires";
    n.twoColoursOn = "add --two-colours";
    n.blockMode8x8 = "use --block-mode 8x8";
    n.process = "--process";
    n.entryPoints = "--entry-points";
    return n;
}

// Ctrl+C: the shell's code for a run ended by SIGINT.
RunResult interrupted(int written = 0) {
    return {130, written == 0 ? std::string("interrupted: no file was written")
                              : "interrupted after writing " + std::to_string(written) + " file(s)"};
}

// A refused workload or setting is a usage error (2); a file that cannot be
// read or written is 1.
RunResult failed(const Status& st) {
    if (st.cancelled) return interrupted();
    return {st.refused ? 2 : 1, st.message};
}

// A save's refusal names its option and file.
RunResult refusedSave(const char* option, const std::string& file, const Status& st) {
    // The code is 2 whatever st.refused says, unlike in failed().
    return {2, std::string(option) + " " + file + ": " + st.message};
}

// The frames do not fit; `checked` of them, trained over just those, do.
Status tooManyFrames(const Application& app, int framesPerSecond, int checked) {
    const std::string n = std::to_string(checked);
    return Status::refusal("The " + std::to_string(app.ws.settings.trainingFrameCount()) +
                           " frames do not fit in the C64's memory even compressed: " + app.names.lowerFrameCount +
                           " to " + n + ". Checked: " + app.names.process + " over the first " + n +
                           " frames with these settings and seed gives a player that holds all " + n + " at " +
                           std::to_string(framesPerSecond) + " pictures per second.");
}

}  // namespace

Status ApplySettingOptions(Application& app, const Options& o) {
    if (o.seed) app.randomSeed = *o.seed;
    if (Status st = applySettings(app, o); !st) return st;
    applyProgramOptions(app, o);
    for (const char* option : {"--vic-bank", "--screen", "--charset", "--load-address"})
        if (o.applies(option)) {
            if (Status st = ProgramLayoutCheck(app, app.programOptions.layout); !st)
                return Status::refusal(std::string(option) + ": " + st.message);
            break;
        }
    return loadMusic(app, o);
}

RunResult run(const Options& o) {
    if (!o.writeDemoPicture.empty()) {
        if (Status st = WriteBmp(makeDemoPicture(), o.writeDemoPicture); !st) return {1, st.message};
        return {};
    }

    Workspace ws;
    TerminalProgress progress;
    Application app(ws, progress);
    app.names = optionNames();
    app.randomSeed = o.seed.value_or(1);
    app.showFirstDisplay();
    if (!o.project.empty()) {
        if (Status st = OpenProject(app, o.project); !st) return failed(st);
        if (o.seed) app.randomSeed = *o.seed;
    }

    if (Status st = applySettings(app, o); !st) return failed(st);
    applyProgramOptions(app, o);
    // What the settings alone refuse is refused before any load, training or save.
    if (o.process)
        if (Status st = ProcessRefusal(app); !st) return failed(st);
    const std::pair<const char*, const std::string*> programs[] = {
        {"--prg", &o.prg}, {"--animation-prg", &o.animationPrg}, {"--d64", &o.d64}, {"--asm", &o.asmFile},
        {"--crt", &o.crt},
        {"--asm-player", &o.asmPlayer}};
    for (const auto& [option, file] : programs)
        if (!file->empty())
            if (Status st = C64ProgramSettingsCheck(app); !st) return refusedSave(option, *file, st);
    if (Status st = loadMusic(app, o); !st) return st.refused ? RunResult{2, st.message} : failed(st);

    std::vector<Step> steps;
    steps.push_back([&] { return loadPictures(app, o); });
    auto withFile = [&](const std::string& file, auto command) {
        if (!file.empty()) steps.push_back([&app, file, command] { return command(app, file); });
    };
    withFile(o.video, OpenVideo);
    withFile(o.loadCodebook8x8, OpenCodebook8x8);
    withFile(o.loadCodebook16x16, OpenCodebook16x16);
    for (const Step& step : steps)
        if (Status st = step(); !st) return failed(st);

    if (std::string why = nothingLoaded(o, LoadedIn(app)); !why.empty()) return {2, why};
    const bool playerSaved = !o.animationPrg.empty() || (!o.d64.empty() && app.ws.settings.trainingFrameCount() > 1);
    // What "Process" starts from, for trying fewer frames should they not fit.
    std::unique_ptr<Workspace> untrained;
    if (o.process && playerSaved) untrained = std::make_unique<Workspace>(app.ws);
    // What only the grey training shows: without a save of it, a look whose
    // C64 screen is made from the source alone needs no training.
    const bool greyWorkSaved =
        !o.destBmp.empty() || !o.codebook8x8Bmp.empty() || !o.codebook16x16Bmp.empty() || !o.saveProject.empty();
    if (o.process && (greyWorkSaved || !C64ScreenIgnoresGreyTraining(app.ws.settings)))
        if (Status st = Process(app); !st) return failed(st);
    if (Interrupted()) return interrupted();

    // Whether the frames fit in the C64's memory is known once they are trained;
    // a refusal then still comes before any file is written.
    const auto animationRefusal = [&] {
        Status st = AnimationRefusal(app, o.fps);
        if (st || !untrained) return st;
        const std::optional<int> fit = AnimationFramesThatFit(app, o.fps);
        if (!fit) return st;
        const FitSearch search{*untrained, app.names, o.seed.value_or(1), o.fps};
        if (const std::optional<int> checked = VerifiedFittingFrameCount(search, *fit))
            return tooManyFrames(app, o.fps, *checked);
        return st;
    };
    if (!o.animationPrg.empty())
        if (Status st = animationRefusal(); !st) return refusedSave("--animation-prg", o.animationPrg, st);
    if (!o.d64.empty() && app.ws.settings.trainingFrameCount() > 1)
        if (Status st = animationRefusal(); !st) return refusedSave("--d64", o.d64, st);
    if (!o.crt.empty())
        if (Status st = CartridgeRefusal(app, o.fps); !st) return refusedSave("--crt", o.crt, st);
    if (Interrupted()) return interrupted();  // the fitting search above runs Process again

    steps.clear();
    // Each save is remembered as the project's last export of its kind.
    const auto exportTo = [&](const std::string& file, ExportKind kind, auto command) {
        if (file.empty()) return;
        steps.push_back([&app, file, kind, command] {
            Status st = command(app, file);
            if (st) app.exports.record(kind, file);
            return st;
        });
    };
    if (!o.animationPrg.empty() || !o.d64.empty() || !o.crt.empty()) app.exports.framesPerSecond = o.fps;
    if (!o.asmFile.empty()) app.exports.asmSyntax = o.asmSyntax;
    if (!o.vqcodebook.empty() || !o.vqframe.empty()) app.exports.binLoadAddress = o.binLoadAddress;
    exportTo(o.destBmp, ExportKind::ConvertedBitmap, SaveConvertedBitmap);
    exportTo(o.codebook8x8Bmp, ExportKind::Codebook8x8Bitmap, SaveCodebook8x8);
    exportTo(o.codebook16x16Bmp, ExportKind::Codebook16x16Bitmap, SaveCodebook16x16);
    exportTo(o.c64Bmp, ExportKind::C64BitmapPreview, SaveC64BitmapPreview);
    if (o.binLoadAddress) {
        const auto at = static_cast<std::uint16_t>(*o.binLoadAddress);
        exportTo(o.vqcodebook, ExportKind::C64Codebook,
                 [at](Application& a, const std::string& f) { return SaveC64CodebookWithLoadAddress(a, f, at); });
        exportTo(o.vqframe, ExportKind::C64VQFrame,
                 [at](Application& a, const std::string& f) { return SaveC64VQFrameWithLoadAddress(a, f, at); });
    } else {
        exportTo(o.vqcodebook, ExportKind::C64Codebook, SaveC64Codebook);
        exportTo(o.vqframe, ExportKind::C64VQFrame, SaveC64VQFrame);
    }
    exportTo(o.vqcolours, ExportKind::C64Colours, SaveC64Colours);
    withFile(o.registers, SaveC64Registers);
    exportTo(o.prg, ExportKind::C64Program, SaveC64Program);
    const int fps = o.fps;
    exportTo(o.animationPrg, ExportKind::C64Animation,
             [fps](Application& a, const std::string& f) { return SaveC64Animation(a, f, fps); });
    exportTo(o.d64, ExportKind::C64DiskImage,
             [fps](Application& a, const std::string& f) { return SaveC64DiskImage(a, f, fps); });
    const c64::AsmSyntax syntaxes[] = {c64::AsmSyntax::Acme, c64::AsmSyntax::Ca65, c64::AsmSyntax::KickAssembler};
    const c64::AsmSyntax syntax = syntaxes[o.asmSyntax];
    exportTo(o.asmFile, ExportKind::AssemblerSource,
             [syntax](Application& a, const std::string& f) { return SaveC64AssemblerSource(a, f, syntax); });
    exportTo(o.crt, ExportKind::C64Cartridge,
             [fps](Application& a, const std::string& f) { return SaveC64Cartridge(a, f, fps); });
    withFile(o.saveProject, SaveProject);
    withFile(o.asmPlayer,
             [fps, syntax](Application& a, const std::string& f) { return SaveC64PlayerSource(a, f, fps, syntax); });

    int written = 0;
    for (const Step& step : steps) {
        if (Interrupted()) return interrupted(written);
        if (Status st = step(); !st) return failed(st);
        ++written;
    }
    // The saves that draw every frame of a clip.
    const bool clipSaved = !o.animationPrg.empty() || !o.d64.empty() || !o.asmFile.empty() || !o.crt.empty() ||
                           !o.asmPlayer.empty();
    return {0, {}, clipSaved ? ClipLookNote(app.ws.settings) : std::string{}};
}

}  // namespace vz::cli
