// Start-up before the window opens: the command line, the Workspace that
// cannot be had, and the seed.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "shell/startup.h"
#include "shell/window_arguments.h"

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

TEST(StartUp, OptionsComeBeforeTheFilesAndDoubleDashEndsThem) {
    using Action = WindowArguments::Action;
    using Args = std::vector<std::string>;
    const struct {
        Args args;
        Action action;
        Args files;
        const char* errorNames = "";
    } cases[] = {
        {{}, Action::Run, {}},
        {{"a.jpg", "b.png", "c.bmp"}, Action::Run, {"a.jpg", "b.png", "c.bmp"}},
        {{"--help"}, Action::Help, {}},
        {{"a.jpg", "--version"}, Action::Version, {}},
        {{"--foo"}, Action::UsageError, {}, "unknown option --foo"},
        {{"a.jpg", "-x", "b.png"}, Action::UsageError, {}, "unknown option -x"},
        {{"--foo", "--help"}, Action::Help, {}},  // help is given whatever else is there
        {{"--", "--foo"}, Action::Run, {"--foo"}},
        {{"a.jpg", "--", "--help", "--", "-"}, Action::Run, {"a.jpg", "--help", "--", "-"}},
        {{"-"}, Action::Run, {"-"}},
    };
    for (const auto& c : cases) {
        const WindowArguments got = ParseWindowArguments(c.args);
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front() + " ...");
        EXPECT_EQ(got.action, c.action);
        EXPECT_EQ(got.files, c.files);
        if (c.action == Action::UsageError) {
            EXPECT_TRUE(got.error.starts_with(c.errorNames)) << got.error;
            EXPECT_EQ(got.error.find('\n'), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace vz::shell
