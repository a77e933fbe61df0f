#pragma once
// Undo and redo of the commands that change frames or codebooks, and whether
// the Workspace changed since it was last saved. Each step keeps a snapshot of
// what its command could change, and how the C64 programs were to be built; the oldest steps go first when there are more
// than `maxSteps` or they hold more than `maxBytes`.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "app/program_state.h"
#include "app/workspace_snapshot.h"

namespace vz {

class UndoHistory {
public:
    struct Limits {
        int maxSteps = 50;
        std::size_t maxBytes = std::size_t(256) << 20;
    };
    UndoHistory() = default;
    explicit UndoHistory(Limits limits) : limits_(limits) {}

    // `before` and `program` are the state a command started from; they become
    // the newest undo step and the redo steps are dropped.
    // With `merge`, a step right after one of the same name that merges too
    // adds none: the older one already goes back to before both.
    void push(std::string name, WorkspaceSnapshot before, ProgramState program, bool merge = false);
    // Which state the Workspace is in: changes with every push, undo and redo.
    std::uint64_t state() const { return current_; }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    const std::string& undoName() const;  // empty when there is nothing to undo
    const std::string& redoName() const;
    enum class Result { Nothing, Restored, RestoredUnderOtherSettings };
    // Put back the state before the newest step (after the newest undone one).
    Result undo(Workspace& ws, ProgramState& program);
    Result redo(Workspace& ws, ProgramState& program);

    // The Workspace as it is now has been saved.
    void markSaved() { saved_ = current_; }
    // Changed by a command (or an undo or redo) since the last save or the start.
    bool modified() const { return current_ != saved_; }

    int undoSteps() const { return int(undo_.size()); }
    int redoSteps() const { return int(redo_.size()); }
    std::size_t bytes() const { return bytes_; }
    void clear();

private:
    struct Step {
        std::string name;
        WorkspaceSnapshot state;
        ProgramState program;
        std::uint64_t stateId;  // which state the snapshot holds
        bool merges = false;
    };
    void trim();
    static Result move(std::deque<Step>& from, std::deque<Step>& to, Workspace& ws, ProgramState& program,
                       std::uint64_t& current, std::size_t& bytes);

    Limits limits_;
    std::deque<Step> undo_, redo_;  // newest at the back
    std::size_t bytes_ = 0;
    std::uint64_t nextId_ = 1, current_ = 0, saved_ = 0;
};

}  // namespace vz
