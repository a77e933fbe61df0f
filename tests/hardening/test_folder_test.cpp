// The folders the tests work in: each test's own, removed whatever the test
// did to its rights, and for the permission cases one that the test user can
// reach even when TMPDIR is private; the reach check sees a closed folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "file_helpers.h"

namespace vz::hardening {
namespace {

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

bool isInside(const fs::path& p, const fs::path& folder) {
    const std::string a = fs::weakly_canonical(p).string(), b = fs::weakly_canonical(folder).string() + "/";
    return a.rfind(b, 0) == 0;
}

// Sets TMPDIR while alive, then puts back what was there.
class TmpdirSetTo {
public:
    explicit TmpdirSetTo(const fs::path& dir) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TmpdirSetTo() {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> old_;
};

TEST(TestFolder, EachIsNewAndGoesWithEverythingInIt) {
    const TempFolder elsewhere;  // reached through a link only: left alone
    fs::create_directory(elsewhere / "shut");
    fs::permissions(elsewhere / "shut", fs::perms::owner_read | fs::perms::owner_exec);
    fs::path kept;
    {
        TempFolder a, b;
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(FolderListing(a.path()).empty());
        // Rights taken away at several depths, as the permission cases do.
        fs::create_directories(a / "closed" / "inner" / "deeper");
        WriteAll(a / "closed" / "inner" / "deeper" / "file.bin", Bytes(10, 1));
        WriteAll(a / "closed" / "locked.bin", Bytes(10, 2));
        fs::permissions(a / "closed" / "locked.bin", fs::perms::none);
        fs::permissions(a / "closed" / "inner" / "deeper", fs::perms::none);
        fs::permissions(a / "closed" / "inner", fs::perms::none);
        fs::permissions(a / "closed", fs::perms::none);
        fs::create_directory_symlink(elsewhere / "shut", a / "link");
        fs::permissions(a.path(), fs::perms::owner_read | fs::perms::owner_exec);
        kept = a.path();
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(kept))) << kept << " was left behind";
    EXPECT_EQ(modeOf(elsewhere / "shut"), 0500u) << "the removal followed a link";
}

TEST(TestFolder, OnlyAnEveryUserFolderIsOpenToOthers) {
    const TempFolder own, open(TempFolder::Access::EveryUser);
    EXPECT_EQ(modeOf(own.path()), 0700u);
    EXPECT_EQ(modeOf(open.path()), 0755u);
}

TEST(TestFolder, EveryUserFolderLeavesAPrivateTmpdirForOneAllCanReach) {
    const TempFolder privateTmp;  // 0700: other users cannot pass
    const TmpdirSetTo tmpdir(privateTmp.path());
    const TempFolder own, open(TempFolder::Access::EveryUser);
    EXPECT_TRUE(isInside(own.path(), privateTmp.path())) << own.path();
    EXPECT_FALSE(isInside(open.path(), privateTmp.path())) << open.path();
    EXPECT_EQ(WhyTestUserCannotReach(open.path()), "");
}

TEST(TestFolder, ReachCheckSeesAFolderThatIsClosedAbove) {
    const TempFolder open(TempFolder::Access::EveryUser);
    EXPECT_EQ(WhyTestUserCannotReach(open.path()), "");
    EXPECT_TRUE(FolderListing(open.path()).empty()) << "the check left its probe behind";
    fs::create_directories(open / "closed" / "inner");
    fs::permissions(open / "closed" / "inner", fs::perms::all);
    // Root's test user ("nobody") is shut out by 0700, an ordinary user only by no rights at all.
    fs::permissions(open / "closed", ::geteuid() == 0 ? fs::perms::owner_all : fs::perms::none);
    const std::string why = WhyTestUserCannotReach(open / "closed" / "inner");
    fs::permissions(open / "closed", fs::perms::owner_all);
    EXPECT_NE(why, "");
    EXPECT_NE(why.find((open / "closed" / "inner").string()), std::string::npos) << why;
}

}  // namespace
}  // namespace vz::hardening
