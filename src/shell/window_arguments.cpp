/*
 * Sorts the command line into an action, files and settings. A first pass looks for --help and
 * --version, and only if neither is found does the shared option parser see the arguments. Its
 * failure becomes a UsageError with the reason in `error`.
 */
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
    for (const std::string& arg : args) {
        // What follows is a file name, even if it reads --help.
        if (arg == "--") break;
        if (const auto o = std::find_if(kOptions.begin(), kOptions.end(), [&](const auto& o) { return o.first == arg; });
            o != kOptions.end())
            return {o->second, {}, {}, {}};  // answered at once, whatever else is there
    }
    cli::ParseResult parsed = cli::parseSettingOptions(std::vector<std::string>(args.begin(), args.end()));
    if (parsed.outcome != cli::ParseOutcome::Run) {
        std::string why = parsed.text;
        if (why.starts_with("unknown option"))
            why += " (--help lists the options; put -- before a file name starting with -)";
        return {Action::UsageError, {}, why, {}};
    }
    WindowArguments result;
    result.files = std::move(parsed.options.pictures);
    // Moving leaves the list's content unspecified; clearing it ensures the settings carry no
    // files.
    parsed.options.pictures.clear();
    result.settings = std::move(parsed.options);
    return result;
}

}  // namespace vz::shell
