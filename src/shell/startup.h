#pragma once
// Start-up steps of the window program that can fail before the window opens.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>

#include "workspace/workspace.h"

namespace vz::shell {

using WorkspaceFactory = std::function<std::unique_ptr<Workspace>()>;

// The Workspace, or nothing after telling `err` why it could not be had.
std::unique_ptr<Workspace> CreateWorkspace(std::ostream& err,
                                           const WorkspaceFactory& make = [] { return std::make_unique<Workspace>(); });

// A seed for "Random from Image(s)" that differs from run to run.
std::uint64_t FreshRandomSeed();

}  // namespace vz::shell
