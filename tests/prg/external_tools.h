#pragma once
// Running the independent C64 tools (cc1541, acme, ca65/ld65) from tests.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"

namespace vz::prgtest {

using test::ReadFileBytes;
using test::WriteFileBytes;

inline bool ToolAvailable(const std::string& name) {
    return std::system(("command -v '" + name + "' >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command line in `dir` (arguments already quoted); output goes to
// `dir`/tool-output.txt. True on exit code 0.
inline bool RunTool(const std::filesystem::path& dir, const std::string& command) {
    const std::string line = "cd '" + dir.string() + "' && " + command + " >tool-output.txt 2>&1";
    return std::system(line.c_str()) == 0;
}

inline std::string ToolOutput(const std::filesystem::path& dir) { return test::ReadFileText(dir / "tool-output.txt"); }

}  // namespace vz::prgtest
