#pragma once
// What the window program's command line asks for: a text to show, or the
// setting options of vezozu-cli (the same names and values) and the files to
// open. Options come before the files; "--" ends them, so that a file whose
// name starts with "-" can still be named.
#include <span>
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace vz::shell {

struct WindowArguments {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    std::vector<std::string> files;
    std::string error;  // UsageError: one line saying what is wrong
    cli::Options settings;  // only the options given apply
};

// `args` without the program's name.
WindowArguments ParseWindowArguments(std::span<const std::string> args);

}  // namespace vz::shell
