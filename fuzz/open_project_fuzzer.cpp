// "Open Project" on a file holding the input: a refused file leaves the
// Workspace and the session as they were, and the message names the file in
// one line.
#include <cstdint>
#include <span>
#include <string>

#include "app/application.h"
#include "app/program_settings.h"
#include "app/project/open_project.h"
#include "fuzz_app_state.h"
#include "fuzz_support.h"

namespace {

// Chains the hashes: each call takes the previous result as its seed, so the final number depends
// on every part. Of the frames, only frame 1 is covered.
std::uint64_t fingerprint(const vz::Application& app) {
    using vz::fuzz::Fingerprint;
    const vz::Workspace& ws = app.ws;
    std::uint64_t h = Fingerprint(std::span(ws.frame(1), vz::kFrameSamples));
    h = Fingerprint(std::span(ws.DestImage), h);
    for (vz::BlockKind k : vz::kAllBlockKinds) h = Fingerprint(std::span(ws.codebook(k)), h);
    h = Fingerprint(std::span<const std::uint8_t>(ws.ScreenCodes), h);
    h = Fingerprint(std::span(ws.c64.inputs.source), h);
    const vz::Settings s = ws.settings;
    h = Fingerprint(std::span(&s, 1), h);
    const vz::c64::ProgramOptions& p = app.programOptions;
    // An unset screen or charset counts as -1, which keeps it apart from a real 0. The tune and
    // the music file count only as present or absent.
    const int program[] = {int(p.standards), int(p.playback), p.layout.vicBank, p.layout.screen.value_or(-1),
                           p.layout.charset.value_or(-1), p.layout.loadAddress, int(p.entryPoints),
                           int(p.tune.has_value()), int(app.programMusic != nullptr)};
    h = Fingerprint(std::span<const int>(program), h);
    return Fingerprint(std::span(&app.randomSeed, 1), h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vz::fuzz::AppState& s = vz::fuzz::SharedAppState();
    const auto file = vz::fuzz::WriteInput("input.vezozu", data, size);
    // Taken before the command runs, since OpenProject works on this same Application in place and
    // leaves no old copy to compare with.
    const std::uint64_t before = fingerprint(s.app);
    const vz::Status st = vz::OpenProject(s.app, file);
    if (st) {
        // Put the shared state back for the next input.
        s.ws = vz::Workspace();
        s.app.randomSeed = 1;
        // Has to follow the replacement of the Workspace, which would otherwise overwrite the
        // limit with its default.
        s.ws.settings.CodebookLimit = 1;
        // The program options belong to the Application, so the fresh Workspace above does not
        // reset them.
        vz::ResetProgramSettings(s.app);
        return 0;
    }
    if (fingerprint(s.app) != before) vz::fuzz::Violated("refused project changed the work");
    if (st.message.find(file.string()) == std::string::npos) vz::fuzz::Violated("message does not name the file");
    if (st.message.find('\n') != std::string::npos) vz::fuzz::Violated("message is more than one line");
    return 0;
}
