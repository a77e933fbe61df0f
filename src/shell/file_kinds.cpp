#include "shell/file_kinds.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "input/picture_format.h"

namespace vz::shell {

namespace {

// How many of the first bytes of a regular file were read into `head`;
// nothing when it is no regular file or cannot be opened. A FIFO or a device
// is never opened here: opening or reading one could wait for ever.
std::optional<std::size_t> readHead(const std::filesystem::path& file, std::span<std::uint8_t> head) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::size_t> got;
    // Checked again on what was opened: the name may lead elsewhere by now.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        got = 0;
        while (*got < head.size()) {
            const ssize_t n = ::read(fd, head.data() + *got, head.size() - *got);
            if (n <= 0) break;
            *got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return got;
}

// A ZIP local file header whose entry is named "manifest.json": how every
// project starts. A damaged one still goes to "Open Project", which says why.
bool isProject(std::span<const std::uint8_t> head) {
    constexpr std::string_view kName = "manifest.json";
    constexpr std::size_t kNameAt = 30;
    if (head.size() < kNameAt + kName.size()) return false;
    if (head[0] != 'P' || head[1] != 'K' || head[2] != 3 || head[3] != 4) return false;
    const std::size_t nameLength = head[26] | std::size_t(head[27]) << 8;
    return nameLength == kName.size() &&
           std::equal(kName.begin(), kName.end(), head.begin() + kNameAt, [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
}

}  // namespace

OpenedAs ClassifyByContent(const std::filesystem::path& file) {
    std::array<std::uint8_t, 64> head{};
    const std::optional<std::size_t> got = readHead(file, head);
    if (!got) return OpenedAs::Picture;  // missing, unreadable, no regular file: "Open Bitmap" says why
    if (isProject(std::span(head.data(), *got))) return OpenedAs::Project;
    // Anything that is no picture goes to the video reader, which judges the
    // container itself and says clearly when it is none.
    return DetectPictureFormat(std::span(head.data(), *got)) == PictureFormat::Unknown ? OpenedAs::Video
                                                                                       : OpenedAs::Picture;
}

}  // namespace vz::shell
