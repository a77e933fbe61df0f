#pragma once
// One fresh folder per test, made with mkdtemp under $TMPDIR (or /tmp) and
// removed with everything in it when the test ends. No test writes a fixed
// name into a shared folder: two tests running at once never meet.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vz::test {

class TempFolder {
public:
    enum class Access { OwnerOnly, EveryUser };

    // EveryUser opens the folder to all users (0755), for tests that drop to
    // another user and must still reach their fixtures.
    explicit TempFolder(Access access = Access::OwnerOnly) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vezozu-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
        if (access == Access::EveryUser) ::chmod(path_.c_str(), 0755);
    }
    ~TempFolder() {
        std::error_code ec;
        // Give back the rights a test took away, so everything can be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink())
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace vz::test
