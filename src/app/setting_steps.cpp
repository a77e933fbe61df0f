/*
 * Wraps a command so that a settings change it makes can be undone. The state is captured first,
 * the command runs, and the settings before and after are compared through a table of fields. The
 * first field that differs gives the step its name and decides whether it may merge with the one
 * before.
 */
#include "app/setting_steps.h"

#include "app/program_settings.h"

#include <utility>

namespace vz {

namespace {

struct SettingField {
    const char* name;
    bool (*differs)(const Settings&, const Settings&);
    bool spin;
};

// Has no captures, so each lambda converts to the plain function pointer in the table, and a
// member needs only operator==.
#define VZ_FIELD(member) [](const Settings& a, const Settings& b) { return !(a.member == b.member); }

// The settings a user changes, by the name of the control that holds them.
const SettingField kFields[] = {
    {"Look Change", VZ_FIELD(look), false},
    {"Codebook amount", VZ_FIELD(CodebookLimit), true},
    {"Iteration loop", VZ_FIELD(IterationCount), true},
    {"Prune Threshold", VZ_FIELD(PruneThreshold), true},
    {"Initial Codebook creation", VZ_FIELD(InitMethod), false},
    {"Clustering Algorithm", VZ_FIELD(ClusteringMethod), false},
    {"Block mode", VZ_FIELD(BlockMode), false},
    {"Source Image frame", VZ_FIELD(SourceFrame), true},
    {"Amount of Frames", VZ_FIELD(FrameCount), true},
    {"Hires C64", VZ_FIELD(HiresMode), false},
    {"2 Colors", VZ_FIELD(TwoColours), false},
    {"Additive Dither", VZ_FIELD(AdditiveDither), false},
    {"Dither Strength", VZ_FIELD(DitherStrength), true},
    {"Inc. Codebook value", VZ_FIELD(IncCodebookValue), false},
};

#undef VZ_FIELD

}  // namespace

// Table order decides the name: when the look and the block mode change together, the step is
// "Look Change". A setting without a row gives an empty step, so a change of it alone is not
// recorded.
SettingStep SettingStepOf(const Settings& before, const Settings& after) {
    for (const SettingField& f : kFields)
        if (f.differs(before, after)) return {f.name, f.spin};
    return {};
}

void RecordSettingChange(Application& app, const std::function<void()>& command) {
    // A look change opens the last picture or video again: their frames are kept too.
    const Settings& now = app.ws.settings;
    const bool reopens = !app.lastPicture.empty() || !app.lastVideo.empty();
    // With nothing to open again the run has length 0.
    const FrameRun frames{now.SourceFrame, reopens ? now.trainingFrameCount() : 0};
    WorkspaceSnapshot before = WorkspaceSnapshot::take(app.ws, frames, WorkspaceSnapshot::WithSettings);
    ProgramState program = ProgramStateOf(app);
    const Settings was = app.ws.settings;
    // Every push, undo and redo changes this number, even a push that merges, so comparing it
    // after the command shows whether the history has already moved.
    const std::uint64_t state = app.history.state();
    command();
    if (app.history.state() != state) return;  // the command was an edit and recorded itself
    SettingStep step = SettingStepOf(was, app.ws.settings);
    if (!step.name.empty()) app.history.push(std::move(step.name), std::move(before), std::move(program), step.merges);
}

}  // namespace vz
