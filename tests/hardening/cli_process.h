#pragma once
// Runs the real vezozu-cli (VEZOZU_CLI) through the shell, with standard
// output and standard error together, for the hardening tests of the tool.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vz::hardening {

struct CliRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// One shell word, whatever the text holds.
inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
inline std::string quoted(const std::filesystem::path& p) { return quoted(p.string()); }

// `args` is put on the command line as it stands (already quoted where needed).
inline CliRun runCli(const std::string& args) {
    const std::string command = quoted(std::string(VEZOZU_CLI)) + " " + args + " 2>&1 </dev/null";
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
inline CliRun runCli(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) line += " " + quoted(a);
    return runCli(line);
}

}  // namespace vz::hardening
