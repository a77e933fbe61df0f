#pragma once
// What a file given to the window (dropped, named on the command line, picked
// from "Open Recent") holds, judged by its first bytes and never by its name:
// a project (a ZIP archive whose first entry is its manifest), a picture
// "Open Bitmap" reads, or else a video for "Open AVI".
#include <filesystem>

namespace vz::shell {

enum class OpenedAs { Picture, Video, Project };

OpenedAs ClassifyByContent(const std::filesystem::path& file);

}  // namespace vz::shell
