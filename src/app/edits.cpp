/*
 * Wraps the commands that change frames or codebooks in a snapshot of the workspace, and pushes
 * that snapshot onto app.history when the command leaves something different. UndoEdit and
 * RedoEdit share move, which steps through the history, puts the program state back and then has
 * the pictures shown again.
 */
#include "app/edits.h"

#include "app/program_settings.h"

namespace vz {

std::string_view EditName(Edit edit) {
    switch (edit) {
        case Edit::Process: return "Process";
        case Edit::ClearCodebook: return "Clear Codebook";
        case Edit::DestToSource: return "Dest to Source";
        case Edit::C64DestToSource: return "C64 Dest to Source";
        case Edit::PickBlock: return "Pick Block";
        case Edit::OpenBitmap: return "Open Bitmap";
        case Edit::OpenVideo: return "Open AVI";
        case Edit::OpenCodebook: return "Open Codebook";
    }
    // Reached just for a value outside the enumeration; without a default label the compiler can
    // warn about an enumerator that has no name here.
    return {};
}

// The run is the first frame and a count. With SourceFrame 10 and a trainingFrameCount of 5,
// OpenVideo gives {10, 5}; edits that write no frames give a count of 0.
FrameRun FramesWrittenBy(const Workspace& ws, Edit edit) {
    const Settings& s = ws.settings;
    switch (edit) {
        case Edit::DestToSource:
        case Edit::C64DestToSource:
        case Edit::OpenBitmap: return {s.SourceFrame, 1};
        case Edit::OpenVideo: return {s.SourceFrame, s.trainingFrameCount()};
        default: return {s.SourceFrame, 0};
    }
}

namespace {
void showAll(Application& app);
}

Status RecordEdit(Application& app, Edit edit, const std::function<Status()>& command) {
    // Must come before the command runs: both the frame run and the contents are those of the
    // state to return to.
    WorkspaceSnapshot before = WorkspaceSnapshot::take(app.ws, FramesWrittenBy(app.ws, edit));
    // Kept beside the snapshot because the seed belongs to the application, not to the workspace.
    const std::uint64_t seed = app.randomSeed;
    const Status result = command();
    if (result.cancelled) {
        // Stopped half way: back to exactly where it started, the next run's
        // random draws included, and no step to undo.
        before.restore(app.ws);
        app.randomSeed = seed;
        showAll(app);
        return result;
    }
    // The workspace decides, not the status: a command that failed after changing something still
    // leaves a step to undo.
    if (!before.matches(app.ws)) app.history.push(std::string(EditName(edit)), std::move(before), ProgramStateOf(app));
    return result;
}

namespace {

void showAll(Application& app) {
    for (int p = 0; p < kPictureCount; ++p)
        if (p != int(PictureId::Banner)) app.display.pictureChanged(static_cast<PictureId>(p));
}

// Shows what was put back; pictures drawn under other settings are drawn
// again from the restored frames and codebooks under today's.
bool show(Application& app, UndoHistory::Result result) {
    switch (result) {
        case UndoHistory::Result::Nothing: return false;
        case UndoHistory::Result::Restored: showAll(app); return true;
        case UndoHistory::Result::RestoredUnderOtherSettings: {
            Views& v = app.views;
            for (BlockKind k : kAllBlockKinds) {
                v.ShowCodebook(k);
                v.MarkSelectedCodeword(k);
            }
            v.RefreshFromSource();
            v.MarkSelection();
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

bool move(Application& app, bool undo) {
    ProgramState program = ProgramStateOf(app);
    const UndoHistory::Result result = undo ? app.history.undo(app.ws, program) : app.history.redo(app.ws, program);
    // Put back before show, so that any redrawing already finds the program state that goes with
    // this step.
    PutProgramState(app, std::move(program));
    return show(app, result);
}

}  // namespace

bool UndoEdit(Application& app) { return move(app, true); }
bool RedoEdit(Application& app) { return move(app, false); }

}  // namespace vz
