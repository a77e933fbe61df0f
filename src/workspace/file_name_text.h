#pragma once
// A file's name as every message shows it: as it is, unless it holds control
// characters (a newline would split the message, an escape sequence would
// drive the terminal); then in double quotes, those characters, quotes and
// backslashes written as C escapes.
#include <filesystem>
#include <string>

namespace vz {

std::string FileNameText(const std::filesystem::path& file);

}  // namespace vz
