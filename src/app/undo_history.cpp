/*
 * Keeps two stacks of snapshots, and an undo or redo trades the step it takes for a snapshot of
 * the present on the other stack. Each state has a number, and a step remembers the number it
 * leads back to, so undoing to the saved state makes modified() false again. bytes_ covers both
 * stacks together.
 */
#include "app/undo_history.h"

#include <utility>

namespace vz {

namespace {
const std::string kNone;
}

void UndoHistory::push(std::string name, WorkspaceSnapshot before, ProgramState program, bool merge) {
    // Has to be decided before redo_ is cleared: a change made after an undo gets its own step.
    const bool merged = merge && redo_.empty() && !undo_.empty() && undo_.back().merges && undo_.back().name == name;
    for (const Step& s : redo_) bytes_ -= s.state.bytes() + s.program.bytes();
    redo_.clear();
    if (merged) {
        // A new number without a new step, so a merged change after a save still counts as
        // modified.
        current_ = nextId_++;
        return;
    }
    bytes_ += before.bytes() + program.bytes();
    // The first push stores 0, the state before the command, and current_ becomes 1; undoing it
    // brings back 0 and leaves 1 with the redo step.
    undo_.push_back({std::move(name), std::move(before), std::move(program), current_, merge});
    current_ = nextId_++;
    trim();
}

void UndoHistory::trim() {
    // A single step larger than maxBytes is dropped too, which leaves nothing to undo.
    while (!undo_.empty() && (int(undo_.size()) > limits_.maxSteps || bytes_ > limits_.maxBytes)) {
        bytes_ -= undo_.front().state.bytes() + undo_.front().program.bytes();
        undo_.pop_front();
    }
}

const std::string& UndoHistory::undoName() const { return undo_.empty() ? kNone : undo_.back().name; }
const std::string& UndoHistory::redoName() const { return redo_.empty() ? kNone : redo_.back().name; }

UndoHistory::Result UndoHistory::move(std::deque<Step>& from, std::deque<Step>& to, Workspace& ws,
                                      ProgramState& program, std::uint64_t& current, std::size_t& bytes) {
    if (from.empty()) return Result::Nothing;
    Step step = std::move(from.back());
    from.pop_back();
    // What is there now, over the same frames, is what the opposite move puts back.
    WorkspaceSnapshot now = WorkspaceSnapshot::take(ws, step.state.frames(), step.state.kind());
    // Counts the present program before the swap below hands it to the opposite step.
    bytes += now.bytes() + program.bytes();
    bytes -= step.state.bytes() + step.program.bytes();
    // Asked before restore, which can change the settings being compared.
    const bool sameSettings = step.state.drawnUnderSameSettings(ws);
    step.state.restore(ws);
    std::swap(program, step.program);
    to.push_back({step.name, std::move(now), std::move(step.program), current, step.merges});
    current = step.stateId;
    return sameSettings ? Result::Restored : Result::RestoredUnderOtherSettings;
}

UndoHistory::Result UndoHistory::undo(Workspace& ws, ProgramState& program) {
    return move(undo_, redo_, ws, program, current_, bytes_);
}
UndoHistory::Result UndoHistory::redo(Workspace& ws, ProgramState& program) {
    return move(redo_, undo_, ws, program, current_, bytes_);
}

// The state numbers stay, so modified() is not affected.
void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
}

}  // namespace vz
