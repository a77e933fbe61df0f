// Start-up before the window opens: the command line, the Workspace that
// cannot be had, and the seed.
#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "shell/window_display.h"

#include <set>
#include <sstream>

#include "file_bytes.h"
#include "psid_bytes.h"
#include "shell/startup.h"
#include "shell/window_arguments.h"
#include "temp_folder.h"

namespace vz::shell {
namespace {

// The second argument stands in for the allocation, so a maker that throws std::bad_alloc plays a
// machine without memory. CreateWorkspace has to catch it, return null and write the reason to the
// stream it was given.
TEST(StartUp, WorkspaceThatCannotBeAllocatedIsReportedNotThrown) {
    std::ostringstream err;
    const auto ws = CreateWorkspace(err, []() -> std::unique_ptr<Workspace> { throw std::bad_alloc(); });
    EXPECT_EQ(ws, nullptr);
    EXPECT_NE(err.str().find("not enough memory"), std::string::npos);
}

TEST(StartUp, WorkspaceIsCreatedWhenMemoryIsThere) {
    std::ostringstream err;
    const auto ws = CreateWorkspace(err);
    // Stops the test here on null, since the settings are read through the pointer below.
    ASSERT_NE(ws, nullptr);
    EXPECT_TRUE(err.str().empty());
    EXPECT_EQ(ws->settings.SourceLoaded, 0);
}

// Eight seeds are drawn within one process and just two different values are asked for, so a
// chance repeat does not fail the test. A constant seed would leave one entry in the set.
TEST(StartUp, SeedsDifferFromRunToRun) {
    std::set<std::uint64_t> seeds;
    for (int i = 0; i < 8; ++i) seeds.insert(FreshRandomSeed());
    EXPECT_GT(seeds.size(), 1u);
}

// Each row of the table is parsed on its own, and its file list is compared whatever the action.
// So help, version and error rows also require an empty list, even where a file came first, as in
// "a.jpg --version". Only the first "--" is dropped: in "a.jpg -- --help -- -" the second one
// comes back as a file name.
TEST(StartUp, OptionsComeBeforeTheFilesAndDoubleDashEndsThem) {
    using Action = WindowArguments::Action;
    using Args = std::vector<std::string>;
    const struct {
        Args args;
        Action action;
        Args files;
        // The start of the expected error, read for UsageError rows alone; the default lets the
        // other rows leave it out.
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
        // The tool's setting options, the same names and values; its loads and saves refused by name.
        {{"--frame-count", "16", "--look", "best", "clip.mp4"}, Action::Run, {"clip.mp4"}},
        {{"--dither=atkinson", "--hires", "a.jpg"}, Action::Run, {"a.jpg"}},
        {{"--frame-count", "300", "clip.mp4"}, Action::UsageError, {}, "--frame-count"},
        {{"--look", "nope"}, Action::UsageError, {}, "--look"},
        {{"--prg", "out.prg", "a.jpg"}, Action::UsageError, {}, "--prg is an option of vezozu-cli only"},
        {{"--save-project=w.vezozu"}, Action::UsageError, {}, "--save-project is an option of vezozu-cli only"},
        {{"--process"}, Action::UsageError, {}, "--process is an option of vezozu-cli only"},
        // The programs' settings ("C64 Program") are settings too.
        {{"--vic-bank", "1", "a.jpg"}, Action::Run, {"a.jpg"}},
        {{"--playback=once"}, Action::Run, {}},
        {{"--video-standard", "ntsc", "--entry-points", "a.jpg"}, Action::Run, {"a.jpg"}},
        {{"--screen", "$0400", "--charset=0x2000", "--load-address", "2049"}, Action::Run, {}},
        {{"--sid", "tune.sid", "--sid-song", "2"}, Action::Run, {}},
        {{"--vic-bank", "4"}, Action::UsageError, {}, "--vic-bank"},
        {{"--playback", "bounce"}, Action::UsageError, {}, "--playback"},
        {{"--sid-song", "2", "a.jpg"}, Action::UsageError, {}, "--sid-song: no --sid FILE"},
        {{"--fps", "10"}, Action::UsageError, {}, "--fps is an option of vezozu-cli only"},
        {{"--asm-player", "p.a"}, Action::UsageError, {}, "--asm-player is an option of vezozu-cli only"},
        {{"--crt", "c.crt"}, Action::UsageError, {}, "--crt is an option of vezozu-cli only"},
        {{"--", "--prg"}, Action::Run, {"--prg"}},
    };
    for (const auto& c : cases) {
        const WindowArguments got = ParseWindowArguments(c.args);
        // front() on an empty vector is undefined, so the row without arguments needs its own
        // label.
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front() + " ...");
        EXPECT_EQ(got.action, c.action);
        EXPECT_EQ(got.files, c.files);
        if (c.action == Action::UsageError) {
            // Just the beginning is compared: the message must open with the option at fault or
            // the words given in the row, and the reason after it may change freely.
            EXPECT_TRUE(got.error.starts_with(c.errorNames)) << got.error;
            // The error has to stay on one line.
            EXPECT_EQ(got.error.find('\n'), std::string::npos);
        }
    }
}

TEST(StartUp, TheSettingOptionsGivenApplyAndNoOthers) {
    const std::string args[] = {"--frame-count", "16", "--dither", "atkinson", "--iterations", "3", "--seed", "7"};
    const WindowArguments got = ParseWindowArguments(args);
    ASSERT_EQ(got.action, WindowArguments::Action::Run) << got.error;
    Workspace ws;
    WindowDisplay display;
    Application app(ws, display);
    // Set before the options are applied, so that --dither has a look to change.
    ws.settings.look = lookOfPreset(LookPreset::Best);  // the look chosen last
    ws.settings.CodebookLimit = 99;                    // a setting not given
    ASSERT_TRUE(cli::ApplySettingOptions(app, got.settings));
    EXPECT_EQ(ws.settings.FrameCount, 16);
    EXPECT_EQ(ws.settings.IterationCount, 3);
    EXPECT_EQ(ws.settings.CodebookLimit, 99);
    EXPECT_EQ(app.randomSeed, 7u);
    // Built from the same preset with one field replaced. Comparing the whole look catches an
    // option that resets or alters anything besides the dither.
    LookSettings expected = lookOfPreset(LookPreset::Best);
    expected.dither = DitherKind::Atkinson;
    EXPECT_EQ(ws.settings.look, expected);
    // A look that cannot act in the mode is refused.
    const std::string clash[] = {"--hires", "--greys", "per-picture"};
    // Parsing accepts this combination; the refusal comes when the options are applied, so both
    // results have to be checked.
    const WindowArguments refused = ParseWindowArguments(clash);
    ASSERT_EQ(refused.action, WindowArguments::Action::Run);
    EXPECT_FALSE(cli::ApplySettingOptions(app, refused.settings));
}

TEST(StartUp, TheProgramOptionsGivenApplyAndARefusedOneSaysWhy) {
    vz::test::TempFolder dir;
    // The tune starts at song 1, so finding song 2 below shows that --sid-song was obeyed.
    vz::test::WriteFileBytes(dir / "three.sid", vz::test::MakePsid({.page = 0x50, .songs = 3, .startSong = 1}));
    vz::test::WriteFileBytes(dir / "real.sid", vz::test::MakePsid({.magic = "RSID"}));
    // Parses and applies in one go and returns the outcome of applying. It uses EXPECT because a
    // fatal ASSERT returns without a value, which a lambda with a result cannot do.
    const auto start = [](const std::vector<std::string>& args, Application& app) {
        const WindowArguments got = ParseWindowArguments(args);
        EXPECT_EQ(got.action, WindowArguments::Action::Run) << got.error;
        return cli::ApplySettingOptions(app, got.settings);
    };
    Workspace ws;
    WindowDisplay display;
    Application app(ws, display);
    app.programOptions.layout.loadAddress = 0x1000;  // not given: kept
    ASSERT_TRUE(start({"--video-standard", "pal", "--playback", "ping-pong", "--vic-bank", "1", "--screen", "$4400",
                       "--entry-points", "--sid", (dir / "three.sid").string(), "--sid-song", "2"},
                      app));
    const c64::ProgramOptions& o = app.programOptions;
    EXPECT_EQ(o.standards, c64::VideoStandards::Pal);
    EXPECT_EQ(o.playback, c64::Playback::PingPong);
    // Bank 1 covers $4000 to $7FFF, so the screen at $4400 lies inside it. The charset was not
    // given and stays empty, and the load address is the one set beforehand.
    EXPECT_EQ(o.layout, (c64::ProgramLayout{1, 0x4400, std::nullopt, 0x1000}));
    EXPECT_TRUE(o.entryPoints);
    ASSERT_TRUE(o.tune);
    EXPECT_EQ(o.tune->song, 2);
    ASSERT_NE(app.programMusic, nullptr);
    EXPECT_EQ(app.programMusic->source, dir / "three.sid");

    // A second application without music or changed options, so the refusals below do not depend
    // on what the first one was given.
    Workspace ws2;
    Application fresh(ws2, display);
    const Status rom = start({"--charset", "$1000"}, fresh);
    EXPECT_FALSE(rom);
    EXPECT_TRUE(rom.message.starts_with("--charset: ")) << rom.message;
    EXPECT_NE(rom.message.find("$1000"), std::string::npos) << rom.message;
    const Status rsid = start({"--sid", (dir / "real.sid").string()}, fresh);
    EXPECT_FALSE(rsid);
    // The message runs from the option through the file's path to the reason, so the user can tell
    // which argument failed.
    EXPECT_TRUE(rsid.message.starts_with("--sid " + (dir / "real.sid").string() + ": RSID")) << rsid.message;
    // A refused tune must leave no music behind.
    EXPECT_EQ(fresh.programMusic, nullptr);
}

}  // namespace
}  // namespace vz::shell
