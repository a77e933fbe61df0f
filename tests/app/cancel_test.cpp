// A long command stopped half way (the user's Cancel): the Workspace is byte
// for byte what it was, no undo step is left, and a run after it gives the
// same bytes as a run that was never stopped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/commands/open_video.h"
#include "app/commands/process.h"
#include "app/controls.h"
#include "app/edits.h"
#include "app_fixture.h"
#include "temp_folder.h"
#include "video_fixture.h"
#include "workspace_snapshot.h"

namespace vz {
namespace {

// Asks to stop once the command has reported `after` work steps.
class StoppingDisplay final : public Display {
public:
    // Starts out of reach, so that setup is not cancelled; a test lowers it just before the
    // command.
    int after = 1 << 30;
    // Counts over the display's whole life and is never reset between commands.
    int steps = 0;
    void pictureChanged(PictureId) override {}
    void progressChanged(int) override {}
    void workStep(const WorkStep&) override { ++steps; }
    // Stays true once the count is reached, until a test raises the limit again. A limit of 0 asks
    // to stop before any step.
    bool cancelRequested() const override { return steps >= after; }
};

// The shift changes red alone, which wraps at 256: x = 210 with shift 50 gives 4. Different shifts
// therefore give frames that can be told apart.
Picture Gradient(int shift) {
    Picture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p.setPixel(x, y, rgbColour((x + shift) % 256, (y * 2) % 256, (x ^ y) % 256));
    return p;
}

// One command to interrupt. The setup runs before the snapshot is taken, so its settings belong to
// the state that must come back.
struct StopCase {
    const char* name;
    std::function<void(Application&)> setup;
    Edit edit;
    std::function<Status(Application&, const vz::test::TempFolder&)> command;
    int stopAfter;  // work steps
};

const auto process = [](Application& a, const vz::test::TempFolder&) { return Process(a); };

// Each stopAfter must fall before the command's last check for a cancel; otherwise the command
// finishes and the cancelled expectation fails.
const StopCase kCases[] = {
    {"ProcessRandomInit", [](Application& a) { SetInitMethod(a, int(InitMethod::Random)); SetIterationLoop(a, 6); },
     Edit::Process, process, 3},
    {"ProcessBeforeTheFirstPass", [](Application& a) { SetIterationLoop(a, 4); }, Edit::Process, process, 0},
    {"ProcessPairReduction",
     [](Application& a) {
         SetInitMethod(a, int(InitMethod::PairReduction));
         SetIterationLoop(a, 3);
     },
     Edit::Process, process, 2},
    {"OpenVideo", [](Application& a) { SetAmountOfFrames(a, 3); }, Edit::OpenVideo,
     [](Application& a, const vz::test::TempFolder& dir) { return OpenVideo(a, dir / "v.avi"); }, 2},
};

// The fixture's started application, on a display that can stop it.
struct StoppableRun {
    // Declared before app, which is constructed from references to both the Workspace and the
    // display.
    Workspace ws;
    StoppingDisplay display;
    Application app{ws, display};
    explicit StoppableRun(const StopCase& c) {
        app.showFirstDisplay();
        // The factor f + 3 makes the four frames differ: sample 1 is 4 in frame 1 and 5 in frame
        // 2.
        for (int f = 1; f <= 4; ++f)
            for (int i = 0; i < kFrameSamples; ++i) ws.frame(f)[i] = Sample((i * (f + 3) + i / 320 * 7) % 256);
        ws.settings.SourceLoaded = 1;
        app.views.RefreshFromSource();
        c.setup(app);
    }
};

class Stopped : public ::testing::TestWithParam<StopCase> {
protected:
    vz::test::TempFolder dir;
    // Written afresh for each test, though only the OpenVideo case reads it. Its three frames
    // match the amount that case asks for.
    void SetUp() override { vz::test::WriteVideo(dir / "v.avi", {}, {Gradient(1), Gradient(50), Gradient(99)}); }
};

TEST_P(Stopped, PutsTheWorkspaceBackAndLeavesNoStep) {
    const StopCase& c = GetParam();
    StoppableRun run(c);
    const hardening::WorkspaceSnapshot before(run.ws);
    // Compared separately because the seed belongs to the Application, not to the Workspace that
    // the snapshot covers.
    const std::uint64_t seed = run.app.randomSeed;
    run.display.after = c.stopAfter;
    const Status st = RunEdit(run.app, c.edit, [&] { return c.command(run.app, dir); });
    EXPECT_TRUE(st.cancelled);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(before.differencesFrom(run.ws), "");
    EXPECT_EQ(run.app.randomSeed, seed);
    EXPECT_FALSE(run.app.history.canUndo());
}

TEST_P(Stopped, ARunAfterGivesTheBytesOfARunNeverStopped) {
    const StopCase& c = GetParam();
    // Both runs start from the same frames and settings, so a difference at the end can only come
    // from the stopped command.
    StoppableRun stopped(c), straight(c);
    stopped.display.after = c.stopAfter;
    (void)RunEdit(stopped.app, c.edit, [&] { return c.command(stopped.app, dir); });
    // The step count is kept from the stopped run, so with the old limit this second run would be
    // cancelled at once.
    stopped.display.after = 1 << 30;
    ASSERT_TRUE(RunEdit(stopped.app, c.edit, [&] { return c.command(stopped.app, dir); }));
    ASSERT_TRUE(RunEdit(straight.app, c.edit, [&] { return c.command(straight.app, dir); }));
    EXPECT_EQ(hardening::WorkspaceSnapshot(straight.ws).differencesFrom(stopped.ws), "");
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cancel, Stopped, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vz
