#pragma once
// Runs the real vezozu-cli (VEZOZU_CLI, a compile definition of the test)
// through the shell and collects what it printed and its exit code.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vz::test {

struct CliRun {
    int exitCode = -1;
    std::string output;  // what the streams asked for hold
};

enum class CliStreams {
    Both,        // standard output and standard error together
    ErrorsOnly,  // standard error; standard output is dropped
};

// One shell word, whatever the text holds.
inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
inline std::string quoted(const std::filesystem::path& p) { return quoted(p.string()); }

// `args` is put on the command line as it stands (already quoted where needed).
inline CliRun runCli(const std::string& args, CliStreams streams = CliStreams::Both) {
    const char* redirect = streams == CliStreams::Both ? " 2>&1 </dev/null" : " 2>&1 >/dev/null </dev/null";
    const std::string command = quoted(std::string(VEZOZU_CLI)) + " " + args + redirect;
    CliRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) r.output += buf;
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

// Each argument one word.
inline CliRun runCli(const std::vector<std::string>& args, CliStreams streams = CliStreams::Both) {
    std::string line;
    for (const std::string& a : args) line += " " + quoted(a);
    return runCli(line, streams);
}

}  // namespace vz::test
