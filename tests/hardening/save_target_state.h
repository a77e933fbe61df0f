#pragma once
// What is under a name before and after a save (kind, bits, owner, links,
// bytes), the temporary files a save may have left, and the old file the
// save-target tests start from.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "file_helpers.h"

namespace vz::hardening {

struct NodeState {
    bool exists = false;
    bool link = false;  // the name itself is a symbolic link
    mode_t type = 0, mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    nlink_t links = 0;
    Bytes bytes;  // regular files only
    bool operator==(const NodeState&) const = default;
};

inline NodeState stateOf(const fs::path& name) {
    NodeState s;
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return s;
    s.link = S_ISLNK(st.st_mode);
    if (::stat(name.c_str(), &st) != 0) return s;
    s.exists = true;
    s.type = st.st_mode & S_IFMT;
    s.mode = st.st_mode & 07777;
    s.owner = st.st_uid;
    s.group = st.st_gid;
    s.links = st.st_nlink;
    if (S_ISREG(st.st_mode)) s.bytes = ReadFileBytes(name);
    return s;
}

// Temporary files left anywhere below `folder`.
inline std::vector<std::string> strayTemporaries(const fs::path& folder) {
    std::vector<std::string> stray;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().filename().string().find(".tmp-") != std::string::npos) stray.push_back(it->path().string());
    return stray;
}

inline const Bytes kOld = [] {
    Bytes b(3000);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::uint8_t(i * 37 + 11);
    return b;
}();

inline fs::path oldFile(const fs::path& file, mode_t mode = 0644) {
    WriteAll(file, kOld);
    ::chmod(file.c_str(), mode);
    return file;
}

}  // namespace vz::hardening
