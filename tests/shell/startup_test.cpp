// Start-up before the window opens: the Workspace that cannot be had, and the seed.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "shell/startup.h"

namespace vz::shell {
namespace {

TEST(StartUp, WorkspaceThatCannotBeAllocatedIsReportedNotThrown) {
    std::ostringstream err;
    const auto ws = CreateWorkspace(err, []() -> std::unique_ptr<Workspace> { throw std::bad_alloc(); });
    EXPECT_EQ(ws, nullptr);
    EXPECT_NE(err.str().find("not enough memory"), std::string::npos);
}

TEST(StartUp, WorkspaceIsCreatedWhenMemoryIsThere) {
    std::ostringstream err;
    const auto ws = CreateWorkspace(err);
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(err.str().empty());
    EXPECT_EQ(ws->settings.SourceLoaded, 0);
}

TEST(StartUp, SeedsDifferFromRunToRun) {
    std::set<std::uint64_t> seeds;
    for (int i = 0; i < 8; ++i) seeds.insert(FreshRandomSeed());
    EXPECT_GT(seeds.size(), 1u);
}

}  // namespace
}  // namespace vz::shell
