#include <gtest/gtest.h>

#include "app/version.h"
#include "cli/cli_options.h"

namespace vz::cli {
namespace {

ParseResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "vezozu-cli");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return parseOptions(int(argv.size()), argv.data());
}

TEST(CliOptions, DefaultsAreTheWindowsDefaults) {
    const ParseResult r = parse({});
    ASSERT_EQ(r.outcome, ParseOutcome::Run);
    const Options& o = r.options;
    EXPECT_EQ(o.sourceFrame, 1);
    EXPECT_EQ(o.frameCount, 1);
    EXPECT_EQ(o.codebookAmount, 256);
    EXPECT_EQ(o.blockMode, 0);
    EXPECT_EQ(o.ditherStrength, 2);
    EXPECT_EQ(o.initMethod, 2);
    EXPECT_EQ(o.clustering, 1);
    EXPECT_EQ(o.iterations, 16);
    EXPECT_EQ(o.pruneThreshold, 8);
    EXPECT_EQ(o.fps, 25);
    EXPECT_FALSE(o.seed.has_value());
}

TEST(CliOptions, NamedChoicesMapToControlIndices) {
    struct Row {
        std::vector<std::string> args;
        int Options::*field;
        int expected;
    };
    const Row rows[] = {
        {{"--block-mode", "16x16"}, &Options::blockMode, 1},
        {{"--block-mode", "24x21"}, &Options::blockMode, 2},
        {{"--init", "random"}, &Options::initMethod, 0},
        {{"--init", "step"}, &Options::initMethod, 1},
        {{"--init", "ipr"}, &Options::initMethod, 3},
        {{"--init", "current"}, &Options::initMethod, 4},
        {{"--clustering", "centroid"}, &Options::clustering, 0},
        {{"--codebook-amount", "2"}, &Options::codebookAmount, 2},
        {{"--prune-threshold", "2047"}, &Options::pruneThreshold, 2047},
    };
    for (const Row& row : rows) {
        const ParseResult r = parse(row.args);
        ASSERT_EQ(r.outcome, ParseOutcome::Run) << row.args[0] << " " << r.text;
        EXPECT_EQ(r.options.*row.field, row.expected) << row.args[0] << " " << row.args[1];
    }
}

TEST(CliOptions, OutOfRangeValuesAreErrorsNamingTheOption) {
    const std::vector<std::vector<std::string>> bad = {
        {"--source-frame", "256"}, {"--frame-count", "0"},   {"--codebook-amount", "1"},
        {"--codebook-amount", "257"}, {"--dither-strength", "4"}, {"--selected-codeword", "256"},
        {"--iterations", "-1"},   {"--prune-threshold", "2048"}, {"--fps", "51"},
        {"--init", "kmeans"},     {"--clustering", "none"},  {"--seed", "abc"},
    };
    for (const auto& args : bad) {
        const ParseResult r = parse(args);
        EXPECT_EQ(r.outcome, ParseOutcome::Error) << args[0] << " " << args[1];
        EXPECT_NE(r.text.find(args[0]), std::string::npos) << r.text;
    }
}

TEST(CliOptions, TooManyPicturesForTheFrameStoreAreRefused) {
    std::vector<std::string> args = {"--source-frame", "255", "a.bmp", "b.bmp"};
    EXPECT_EQ(parse(args).outcome, ParseOutcome::Run);
    args.push_back("c.bmp");
    EXPECT_EQ(parse(args).outcome, ParseOutcome::Error);
}

TEST(CliOptions, HelpIsNotAnError) {
    const ParseResult r = parse({"--help"});
    EXPECT_EQ(r.outcome, ParseOutcome::ShowedHelp);
    EXPECT_NE(r.text.find("Usage"), std::string::npos);
}

TEST(CliOptions, VersionIsPrintedNotAnError) {
    const ParseResult r = parse({"--version"});
    EXPECT_EQ(r.outcome, ParseOutcome::ShowedHelp);
    EXPECT_EQ(r.text, "vezozu-cli " + std::string(kVersion) + "\n");
    EXPECT_NE(parse({"--help"}).text.find("--version"), std::string::npos);
}

}  // namespace
}  // namespace vz::cli
