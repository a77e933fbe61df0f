#pragma once
// One fresh folder per test, made with mkdtemp under $TMPDIR (or /tmp) and
// removed with everything in it when the test ends. No test writes a fixed
// name into a shared folder: two tests running at once never meet.
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vz::test {

class TempFolder {
public:
    enum class Access { OwnerOnly, EveryUser };

    // EveryUser opens the folder to all users (0755), for tests that drop to
    // another user and must still reach their fixtures. Such a folder is made
    // under $TMPDIR only when every user can pass through it, else under /tmp
    // (a checkout or TMPDIR in a private folder must not lock the test out).
    explicit TempFolder(Access access = Access::OwnerOnly) {
        const char* env = std::getenv("TMPDIR");
        std::filesystem::path base = env && *env ? env : "/tmp";
        if (access == Access::EveryUser && !everyUserCanPass(base) && everyUserCanPass("/tmp")) base = "/tmp";
        std::string pattern = (base / "vezozu-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("could not make a test folder " + pattern + ": " + std::strerror(errno));
        path_ = pattern;
        if (access == Access::EveryUser && ::chmod(path_.c_str(), 0755) != 0)
            throw std::runtime_error("could not open the test folder " + pattern + " to every user: " +
                                     std::strerror(errno));
    }
    ~TempFolder() {
        std::error_code ec;
        // Give back the rights a test took away, at every depth, so that
        // everything can be removed (also when the tests do not run as root).
        restoreOwnerRights(path_);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    // True when every folder from the root down to `dir` lets others search it.
    static bool everyUserCanPass(const std::filesystem::path& dir) {
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(dir, ec);
        if (ec) return false;
        std::filesystem::path at;
        for (const auto& part : real) {
            at /= part;
            struct stat st {};
            if (::stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_IXOTH)) return false;
        }
        return true;
    }

    // A folder's own rights first, then what is inside: a folder without
    // rights cannot be listed until it has them back. Links are not followed.
    static void restoreOwnerRights(const std::filesystem::path& dir) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(dir, ec))) return;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            restoreOwnerRights(it->path());
    }

    std::filesystem::path path_;
};

}  // namespace vz::test
