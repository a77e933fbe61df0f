#pragma once
// A copy of the whole Workspace, and a description of every part in which a
// later state differs from it: "no change to the Workspace" as one assertion.
#include <string>

#include "workspace/workspace.h"

namespace vz::hardening {

class WorkspaceSnapshot {
public:
    explicit WorkspaceSnapshot(const Workspace& ws) : copy_(ws) {}
    // Empty when `now` equals the snapshot; otherwise the differing parts, by name.
    std::string differencesFrom(const Workspace& now) const;

private:
    Workspace copy_;
};

}  // namespace vz::hardening
