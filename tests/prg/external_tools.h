#pragma once
// Running the independent C64 tools (cc1541, acme, ca65/ld65) from tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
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

// Label addresses from ACME's symbol list ("\tname\t= $4000\t; unused").
inline std::map<std::string, int> AcmeSymbols(const std::filesystem::path& list) {
    std::map<std::string, int> out;
    std::ifstream in(list);
    std::string name, equals, value;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (fields >> name >> equals >> value && equals == "=" && value.size() > 1 && value[0] == '$')
            out[name] = std::stoi(value.substr(1), nullptr, 16);
    }
    return out;
}

}  // namespace vz::prgtest
