// The frame count a too-large animation's refusal names with --process: tried
// by training over that many frames, stepping down to what each training held.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/commands/process.h"
#include "app/commands/save_prg.h"
#include "app/display.h"
#include "cli/fitting_frame_count.h"
#include "photo_frames.h"
#include "picture_writers.h"
#include "run_cli.h"
#include "session.h"
#include "temp_folder.h"

namespace vz::cli {
namespace {

struct StepCase {
    const char* name;
    int fitAsTrained;
    std::vector<int> held;  // what the player holds after each training, in order
    std::vector<int> tried;
    std::optional<int> named;
};

class StepDown : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepDown, TriesCountsDownToWhatTheLastTrainingHeld) {
    const StepCase c = GetParam();
    std::vector<int> tried;
    const auto named = StepDownToFittingCount(c.fitAsTrained, [&](int count) {
        tried.push_back(count);
        return c.held.at(tried.size() - 1);
    });
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(named, c.named);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepDown,
    ::testing::Values(StepCase{"FitsAtOnce", 59, {59}, {59}, 59},
                      // Retrained over 59, only 58 fit: the next try is 58.
                      StepCase{"OneLess", 59, {58, 58}, {59, 58}, 58},
                      StepCase{"ByTheOvershoot", 100, {80, 75, 75}, {100, 80, 75}, 75},
                      StepCase{"GivesUpAfterTheTries", 100, {90, 80, 70}, {100, 90, 80}, std::nullopt},
                      StepCase{"TrainingRefused", 10, {0}, {10}, std::nullopt},
                      StepCase{"NothingFits", 1, {0}, {1}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StepDown, NoTryBelowOneFrame) {
    int calls = 0;
    EXPECT_EQ(StepDownToFittingCount(0, [&](int) { return ++calls; }), std::nullopt);
    EXPECT_EQ(calls, 0);
}

// A pan whose first half is noisy: more frames than fit. Training again over
// the count named leaves the workspace it started from untouched, and that
// many frames fit.
TEST(VerifiedFittingFrameCount, TrainsACopyOverTheNamedCount) {
    constexpr int kFrames = 80;
    test::Session<> s;
    Workspace& ws = s.ws;
    Application& app = s.app;
    test::FillPanningFrames(ws, 1, kFrames, 2);
    std::mt19937 rng(5);
    for (int f = 1; f <= kFrames / 2; ++f)
        for (int i = 0; i < kFrameSamples; ++i)
            if (rng() % 3 == 0) ws.frame(f)[i] = static_cast<Sample>(rng());
    ws.settings.FrameCount = kFrames;
    ws.settings.SourceLoaded = 1;
    ws.settings.IterationCount = 2;
    const auto untrained = std::make_unique<Workspace>(ws);
    ASSERT_TRUE(Process(app).ok);
    const std::optional<int> fit = AnimationFramesThatFit(app, 25);
    ASSERT_TRUE(fit.has_value());
    ASSERT_LT(*fit, kFrames);

    const SettingNames names;
    const std::optional<int> named = VerifiedFittingFrameCount({*untrained, names, 1, 25}, *fit);
    ASSERT_TRUE(named.has_value());
    EXPECT_LE(*named, *fit);
    EXPECT_EQ(untrained->settings.FrameCount, kFrames);

    // The same training over that many frames, as a second run would do it.
    auto again = std::make_unique<Workspace>(*untrained);
    Application second(*again, s.display);
    again->settings.FrameCount = *named;
    ASSERT_TRUE(Process(second).ok);
    EXPECT_EQ(AnimationFramesThatFit(second, 25), std::nullopt);
    EXPECT_TRUE(AnimationRefusal(second, 25).ok);
}

// Camera pans over the generated landscape, more frames than fit and at a
// rate that the frames which fit in memory just keep: the count the refusal
// names as checked, put in the same command, saves the player.
struct PanCase {
    const char* name;
    int frames, pixelsPerFrame, fps;
    const char* look = nullptr;  // a --look, or the classic one
};

void PrintTo(const PanCase& c, std::ostream* os) { *os << c.name; }

class NamedCount : public ::testing::TestWithParam<PanCase> {};

TEST_P(NamedCount, TheSameCommandWithItSavesThePlayer) {
    const PanCase c = GetParam();
    // The looks' rows follow the classic rows' path with a slower training:
    // under the sanitizers (VZ_SANITIZED, set by scripts/sanitize.sh) only the
    // classic rows run.
    if (c.look && std::getenv("VZ_SANITIZED")) GTEST_SKIP() << "the look rows run in the plain build";
    test::TempFolder dir;
    auto ws = std::make_unique<Workspace>();
    test::FillPanningFrames(*ws, 1, c.frames, c.pixelsPerFrame);
    std::vector<std::string> args{"--init", "random", "--seed", "3", "--iterations", "1", "--fps",
                                  std::to_string(c.fps), "--frame-count", std::to_string(c.frames), "--process",
                                  "--animation-prg", (dir / "p.prg").string()};
    if (c.look) args.insert(args.begin(), {"--look", c.look});
    for (int f = 0; f < c.frames; ++f) {
        Picture frame(kFrameWidth, kFrameHeight);
        frame.paintGrey(ws->frame(1 + f));
        const std::filesystem::path file = dir / ("f" + std::to_string(1000 + f) + ".bmp");
        const test::Bytes bmp = test::MakeBmp24(frame);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                    static_cast<std::streamsize>(bmp.size()));
        args.push_back(file.string());
    }
    const test::CliRun refused = test::runCli(args);
    ASSERT_EQ(refused.exitCode, 2) << refused.output;
    const std::string advice = "lower --frame-count to ";
    const std::size_t at = refused.output.find(advice);
    ASSERT_NE(at, std::string::npos) << refused.output;
    ASSERT_NE(refused.output.find("Checked: "), std::string::npos) << refused.output;
    const int named = std::stoi(refused.output.substr(at + advice.size()));
    ASSERT_LT(named, c.frames);

    args[std::find(args.begin(), args.end(), "--frame-count") - args.begin() + 1] = std::to_string(named);
    const test::CliRun again = test::runCli(args);
    EXPECT_EQ(again.exitCode, 0) << "--frame-count " << named << ": " << again.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "p.prg"));
}

INSTANTIATE_TEST_SUITE_P(Pans, NamedCount,
                         ::testing::Values(PanCase{"TwoPixelsAt25", 230, 2, 25},
                                           PanCase{"ThreePixelsAt25", 230, 3, 25},
                                           PanCase{"FourPixelsAt16", 255, 4, 16},
                                           PanCase{"BestLook", 120, 3, 25, "best"},
                                           PanCase{"BestGreys", 100, 2, 25, "best-greys"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vz::cli
