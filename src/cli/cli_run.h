#pragma once
#include <string>

#include "cli/cli_options.h"

namespace vz::cli {

struct RunResult {
    int exitCode = 0;
    std::string message;  // the failure, for standard error
};

// Runs the whole tool on already-parsed options, in the documented order.
RunResult run(const Options& options);

}  // namespace vz::cli
