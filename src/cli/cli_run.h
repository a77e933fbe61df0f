#pragma once
#include <string>

#include "app/application.h"
#include "cli/cli_options.h"
#include "workspace/status.h"

namespace vz::cli {

struct RunResult {
    int exitCode = 0;
    std::string message{};  // the failure, for standard error
    std::string note{};     // for a run that succeeded: what of the settings did not act, for standard error
};

// Runs the whole tool on already-parsed options, in the documented order.
RunResult run(const Options& options);

// The setting options (and --seed) as step 2 of a run takes them, without a
// step of their own: the window's start-up. A look that cannot act in the
// mode is refused.
Status ApplySettingOptions(Application& app, const Options& options);

}  // namespace vz::cli
