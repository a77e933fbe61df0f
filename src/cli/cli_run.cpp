#include "cli/cli_run.h"

#include <functional>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/open_codebook.h"
#include "app/commands/open_video.h"
#include "app/commands/process.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_pictures.h"
#include "app/commands/save_prg.h"
#include "app/controls.h"
#include "cli/demo_picture.h"
#include "cli/terminal_progress.h"
#include "workspace/bmp_file.h"

namespace vz::cli {

namespace {

void applySettings(Application& app, const Options& o) {
    const Settings& s = app.ws.settings;
    if (o.sourceFrame != s.SourceFrame) SetSourceImageFrame(app, o.sourceFrame);
    if (o.frameCount != s.FrameCount) SetAmountOfFrames(app, o.frameCount);
    if (o.codebookAmount != s.CodebookLimit + 1) SetCodebookAmount(app, o.codebookAmount);
    if (o.blockMode != index(s.BlockMode)) SetBlockMode(app, o.blockMode);
    if (o.hires != (s.HiresMode == 1)) SetHiresC64(app, o.hires);
    if (o.twoColours != (s.TwoColours == 1)) SetTwoColours(app, o.twoColours);
    if (o.additiveDither != (s.AdditiveDither == 1)) SetAdditiveDither(app, o.additiveDither);
    if (o.ditherStrength != s.DitherStrength) SetDitherStrength(app, o.ditherStrength);
    const BlockKind kind = s.BlockMode;
    if (o.selectedCodeword != app.ws.selectionOf(kind).SelectedCodeword) {
        // As a click on that codeword in the codebook view would.
        app.ws.selectionOf(kind).SelectedCodeword = o.selectedCodeword;
        app.views.ShowCodebook(kind);
        app.views.MarkSelectedCodeword(kind);
    }
    if (o.initMethod != s.InitMethod) SetInitMethod(app, o.initMethod);
    if (o.clustering != s.ClusteringMethod) SetClusteringMethod(app, o.clustering);
    if (o.iterations != s.IterationCount) SetIterationLoop(app, o.iterations);
    if (o.pruneThreshold * 100 != s.PruneThreshold) SetPruneThreshold(app, o.pruneThreshold);
}

Status loadPictures(Application& app, const Options& o) {
    const int first = app.ws.settings.SourceFrame;
    for (std::size_t n = 0; n < o.pictures.size(); ++n) {
        const int frame = first + int(n);
        if (frame != app.ws.settings.SourceFrame) SetSourceImageFrame(app, frame);
        if (Status st = OpenBitmap(app, o.pictures[n]); !st) return st;
    }
    if (app.ws.settings.SourceFrame != first) SetSourceImageFrame(app, first);
    return Status::success();
}

using Step = std::function<Status()>;

}  // namespace

RunResult run(const Options& o) {
    if (!o.writeDemoPicture.empty()) {
        if (Status st = WriteBmp(makeDemoPicture(), o.writeDemoPicture); !st) return {1, st.message};
        return {};
    }

    Workspace ws;
    TerminalProgress progress;
    Application app(ws, progress);
    app.randomSeed = o.seed.value_or(1);
    app.showFirstDisplay();

    applySettings(app, o);
    // A C64 program the settings cannot give is refused before any work.
    if (!o.prg.empty() || !o.animationPrg.empty() || !o.d64.empty() || !o.asmFile.empty())
        if (Status st = C64ProgramSettingsCheck(app.ws.settings); !st) return {2, st.message};

    std::vector<Step> steps;
    steps.push_back([&] { return loadPictures(app, o); });
    auto withFile = [&](const std::string& file, auto command) {
        if (!file.empty()) steps.push_back([&app, file, command] { return command(app, file); });
    };
    withFile(o.video, OpenVideo);
    withFile(o.loadCodebook8x8, OpenCodebook8x8);
    withFile(o.loadCodebook16x16, OpenCodebook16x16);
    if (o.process) steps.push_back([&] { return Process(app); });
    withFile(o.destBmp, SaveConvertedBitmap);
    withFile(o.codebook8x8Bmp, SaveCodebook8x8);
    withFile(o.codebook16x16Bmp, SaveCodebook16x16);
    withFile(o.c64Bmp, SaveC64BitmapPreview);
    if (o.binLoadAddress) {
        const auto at = static_cast<std::uint16_t>(*o.binLoadAddress);
        withFile(o.vqcodebook, [at](Application& a, const std::string& f) { return SaveC64CodebookWithLoadAddress(a, f, at); });
        withFile(o.vqframe, [at](Application& a, const std::string& f) { return SaveC64VQFrameWithLoadAddress(a, f, at); });
    } else {
        withFile(o.vqcodebook, SaveC64Codebook);
        withFile(o.vqframe, SaveC64VQFrame);
    }
    withFile(o.prg, SaveC64Program);
    if (!o.animationPrg.empty())
        steps.push_back([&] { return SaveC64Animation(app, o.animationPrg, o.fps); });
    if (!o.d64.empty()) steps.push_back([&] { return SaveC64DiskImage(app, o.d64, o.fps); });
    if (!o.asmFile.empty())
        steps.push_back([&] {
            const c64::AsmSyntax syntax[] = {c64::AsmSyntax::Acme, c64::AsmSyntax::Ca65, c64::AsmSyntax::KickAssembler};
            return SaveC64AssemblerSource(app, o.asmFile, syntax[o.asmSyntax]);
        });

    for (const Step& step : steps)
        if (Status st = step(); !st) return {1, st.message};
    return {};
}

}  // namespace vz::cli
