#pragma once
// The user that permission checks are made as. Root may read and write
// everything, so when the tests run as root (as CI and containers do) these
// checks are made as "nobody"; otherwise as the user who runs the tests.
#include <dirent.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace vz::test {

inline constexpr uid_t kNobodyUid = 65534;
inline constexpr gid_t kNobodyGid = 65534;

// While alive, file access on this thread is checked as for the test user:
// as root, the file-system user and group become "nobody", which also drops
// the capabilities that override file permissions; otherwise nothing changes.
class OrdinaryFileAccess {
public:
    OrdinaryFileAccess() {
        if (::geteuid() != 0) return;
        ::setfsgid(kNobodyGid);
        ::setfsuid(kNobodyUid);
        dropped_ = ::setfsuid(static_cast<uid_t>(-1)) == kNobodyUid;
    }
    ~OrdinaryFileAccess() {
        if (::geteuid() != 0) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    OrdinaryFileAccess(const OrdinaryFileAccess&) = delete;
    OrdinaryFileAccess& operator=(const OrdinaryFileAccess&) = delete;
    // False when running as root and the rights could not be given up.
    bool effective() const { return ::geteuid() != 0 || dropped_; }

private:
    bool dropped_ = false;
};

// Empty when the test user can list `folder` and read a file in it (so every
// folder above it lets that user through); otherwise why not. A test that
// expects a refusal for want of rights checks this first: a folder out of
// reach would refuse for another reason than the one under test.
inline std::string WhyTestUserCannotReach(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / ".reach-probe";
    {
        std::FILE* f = std::fopen(probe.c_str(), "w");
        if (!f) return "could not put a probe file into " + folder.string() + ": " + std::strerror(errno);
        std::fclose(f);
        ::chmod(probe.c_str(), 0644);
    }
    std::string why;
    std::thread([&] {  // the rights are dropped on this thread only
        const OrdinaryFileAccess ordinary;
        const std::string user = ::geteuid() == 0 ? "\"nobody\"" : "the user running the tests";
        if (!ordinary.effective()) {
            why = "running as root, and the file access rights could not be given up";
        } else if (DIR* d = ::opendir(folder.c_str())) {
            ::closedir(d);
            if (std::FILE* f = std::fopen(probe.c_str(), "r"))
                std::fclose(f);
            else
                why = user + " cannot read files in " + folder.string() + ": " + std::strerror(errno);
        } else {
            why = user + " cannot list " + folder.string() + ": " + std::strerror(errno);
        }
    }).join();
    ::unlink(probe.c_str());
    if (!why.empty()) why += " (give the tests a TMPDIR that every user can enter)";
    return why;
}

}  // namespace vz::test
