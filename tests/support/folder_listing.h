#pragma once
// The names in a folder, sorted: shows a stray temporary file or a lost
// original after a command that failed.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vz::test {

inline std::vector<std::string> FolderListing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vz::test
