#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include "cli/cli_options.h"
#include "cli/cli_run.h"
#include "cli/interrupt.h"

namespace {

// Whatever went to standard output through stdio must have arrived: a full
// disk or a closed pipe is a failed write like any other (exit 1).
int finishStandardOutput(int exitCode) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return exitCode;
    const int error = errno;
    std::fprintf(stderr, "vezozu-cli: could not write standard output: %s\n",
                 error ? std::strerror(error) : "write error");
    return exitCode == 0 ? 1 : exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vz::cli;
    // A pipe or FIFO whose reader has gone fails the write with EPIPE, reported
    // like any failed write, instead of ending the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    const ParseResult parsed = parseOptions(argc, argv);
    switch (parsed.outcome) {
        case ParseOutcome::ShowedHelp:
            errno = 0;
            std::fputs(parsed.text.c_str(), stdout);
            return finishStandardOutput(0);
        case ParseOutcome::Error:
            std::fprintf(stderr, "vezozu-cli: %s\n", parsed.text.c_str());
            return 2;
        case ParseOutcome::Run:
            break;
    }
    CatchInterrupt();
    try {
        const RunResult result = run(parsed.options);
        if (result.exitCode != 0) std::fprintf(stderr, "vezozu-cli: %s\n", result.message.c_str());
        else if (!result.note.empty()) std::fprintf(stderr, "vezozu-cli: note: %s\n", result.note.c_str());
        return finishStandardOutput(result.exitCode);
    } catch (const std::bad_alloc&) {
        std::fputs("vezozu-cli: not enough memory for the workspace (about 40 MB are needed)\n", stderr);
        return 1;
    }
}
