#include <cstdio>
#include <new>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

int main(int argc, char** argv) {
    using namespace vz::cli;
    const ParseResult parsed = parseOptions(argc, argv);
    switch (parsed.outcome) {
        case ParseOutcome::ShowedHelp:
            std::fputs(parsed.text.c_str(), stdout);
            return 0;
        case ParseOutcome::Error:
            std::fprintf(stderr, "vezozu-cli: %s\n", parsed.text.c_str());
            return 2;
        case ParseOutcome::Run:
            break;
    }
    try {
        const RunResult result = run(parsed.options);
        if (result.exitCode != 0) std::fprintf(stderr, "vezozu-cli: %s\n", result.message.c_str());
        return result.exitCode;
    } catch (const std::bad_alloc&) {
        std::fputs("vezozu-cli: not enough memory for the workspace (about 40 MB are needed)\n", stderr);
        return 1;
    }
}
