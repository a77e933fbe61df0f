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

namespace vz::prgtest {

inline bool ToolAvailable(const std::string& name) {
    return std::system(("command -v '" + name + "' >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command line in `dir` (arguments already quoted); output goes to
// `dir`/tool-output.txt. True on exit code 0.
inline bool RunTool(const std::filesystem::path& dir, const std::string& command) {
    const std::string line = "cd '" + dir.string() + "' && " + command + " >tool-output.txt 2>&1";
    return std::system(line.c_str()) == 0;
}

inline std::string ToolOutput(const std::filesystem::path& dir) {
    std::ifstream in(dir / "tool-output.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

inline void WriteBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vz::prgtest
