#include "shell/file_kinds.h"

#include <array>
#include <cstdint>
#include <fstream>

#include "input/picture_format.h"

namespace vz::shell {

OpenedAs ClassifyByContent(const std::filesystem::path& file) {
    std::array<std::uint8_t, 64> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return OpenedAs::Picture;  // "Open Bitmap" says why it cannot be read
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(in ? head.size() : in.gcount());
    // Anything that is no picture goes to the video reader, which judges the
    // container itself and says clearly when it is none.
    return DetectPictureFormat(std::span(head.data(), got)) == PictureFormat::Unknown ? OpenedAs::Video
                                                                                       : OpenedAs::Picture;
}

}  // namespace vz::shell
