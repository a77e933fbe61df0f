#pragma once
// Start-up steps of the window program that can fail before the window opens.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "workspace/workspace.h"

namespace vz::shell {

using WorkspaceFactory = std::function<std::unique_ptr<Workspace>()>;

// The Workspace, or nothing after telling `err` why it could not be had.
std::unique_ptr<Workspace> CreateWorkspace(std::ostream& err,
                                           const WorkspaceFactory& make = [] { return std::make_unique<Workspace>(); });

// A seed for "Random from Image(s)" that differs from run to run.
std::uint64_t FreshRandomSeed();

// The one line that says the window cannot open, `reason` being the window
// system's first word on it.
std::string NoDisplayMessage(std::string reason);

// Qt ends the program with abort() when its platform cannot start (no display,
// or one named but not there), after lines of its own. While a guard lives,
// Qt's platform lines are held back: if the platform fails, NoDisplayMessage
// of the first of them goes to standard error and the program ends with exit
// code 1; once the guard is gone, the held lines go out as usual.
class PlatformStartGuard {
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

}  // namespace vz::shell
