#pragma once
// The options vezozu-cli would take from a command line, without running it.
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace vz::cli {

inline ParseResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "vezozu-cli");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return parseOptions(int(argv.size()), argv.data());
}

}  // namespace vz::cli
