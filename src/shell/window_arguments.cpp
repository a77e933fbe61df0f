#include "shell/window_arguments.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace vz::shell {

namespace {

using Action = WindowArguments::Action;

constexpr std::array<std::pair<std::string_view, Action>, 2> kOptions{{
    {"--help", Action::Help},
    {"--version", Action::Version},
}};

}  // namespace

WindowArguments ParseWindowArguments(std::span<const std::string> args) {
    WindowArguments result;
    std::string unknown;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        // "-" alone is a name, as it is to most programs.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            result.files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (const auto o = std::find_if(kOptions.begin(), kOptions.end(), [&](const auto& o) { return o.first == arg; });
                   o != kOptions.end()) {
            return {o->second, {}, {}};  // answered at once, whatever else is there
        } else if (unknown.empty()) {
            unknown = arg;
        }
    }
    if (!unknown.empty())
        return {Action::UsageError, {},
                "unknown option " + unknown + " (--help lists the options; put -- before a file name starting with -)"};
    return result;
}

}  // namespace vz::shell
