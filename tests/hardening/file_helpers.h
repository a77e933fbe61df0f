#pragma once
// Files and folders for the hardening tests: a scratch folder per test, whole
// file reads and writes, folder listings, and a way to lose the file access
// rights that root has, so permission checks also hold in CI (which runs as root).
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vz::hardening {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    ASSERT_TRUE(out.good()) << "could not write the fixture " << p;
}

// Names in a folder, sorted: shows a stray temporary file or a lost original.
inline std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh folder that every user may enter (the permission cases drop to
// another user), removed with its contents at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::path(::testing::TempDir()) / "vz-hardening-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        ::chmod(path_.c_str(), 0755);
    }
    ~ScratchFolder() {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(path_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& name) const { return path_ / name; }

private:
    fs::path path_;
};

// While alive, file access on this thread is checked as for an ordinary user:
// as root, the file-system user becomes "nobody", which also drops the
// capabilities that override file permissions; otherwise nothing changes.
class OrdinaryFileAccess {
public:
    OrdinaryFileAccess() {
        if (::geteuid() != 0) return;
        ::setfsuid(kNobody);
        dropped_ = ::setfsuid(static_cast<uid_t>(-1)) == kNobody;
    }
    ~OrdinaryFileAccess() {
        if (::geteuid() == 0) ::setfsuid(0);
    }
    OrdinaryFileAccess(const OrdinaryFileAccess&) = delete;
    OrdinaryFileAccess& operator=(const OrdinaryFileAccess&) = delete;
    // False when running as root and the rights could not be given up.
    bool effective() const { return ::geteuid() != 0 || dropped_; }

private:
    static constexpr uid_t kNobody = 65534;
    bool dropped_ = false;
};

}  // namespace vz::hardening
