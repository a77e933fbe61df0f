#include "cli/same_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <tuple>

namespace vz::cli {

namespace {

namespace fs = std::filesystem;

// A file that exists is its device and inode (name empty); one still to be
// made is its folder's device and inode and its name in that folder; one
// whose folder is not there either (the save will fail) is its spelling, made
// absolute and normal.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::string& file) {
    struct stat st {};
    if (file == "-") {
        if (::fstat(STDOUT_FILENO, &st) != 0) return std::nullopt;
        return Identity{st.st_dev, st.st_ino, {}};
    }
    fs::path at = file;
    // A link that leads nowhere yet: the save makes the file it names.
    for (int hops = 0; hops < 40; ++hops) {
        if (::stat(at.c_str(), &st) == 0) return Identity{st.st_dev, st.st_ino, {}};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::error_code ec;
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    const fs::path folder = at.parent_path().empty() ? fs::path(".") : at.parent_path();
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Identity{st.st_dev, st.st_ino, at.filename()};
    std::error_code ec;
    const fs::path absolute = fs::absolute(at, ec);
    return Identity{0, 0, (ec ? at : absolute).lexically_normal().string()};
}

}  // namespace

std::string SameFileClash(const std::vector<std::pair<const char*, const std::string*>>& saves) {
    std::vector<std::tuple<const char*, const std::string*, Identity>> seen;
    for (const auto& [option, file] : saves) {
        if (file->empty()) continue;
        const std::optional<Identity> identity = identityOf(*file);
        if (!identity) continue;
        for (const auto& [earlier, earlierFile, known] : seen)
            if (known == *identity)
                return std::string(option) + " " + *file + ": " + earlier + " " + *earlierFile +
                       " already writes that file; two saves cannot write one file";
        seen.emplace_back(option, file, *identity);
    }
    return {};
}

}  // namespace vz::cli
