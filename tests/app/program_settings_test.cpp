// The programs' settings as commands: each change an undo step of its own
// (and none when nothing changes), a refused layout changing nothing, and
// the project keeping them, tune and all, so that its programs come out the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/commands/save_prg.h"
#include "app/edits.h"
#include "app/controls.h"
#include "app/program_settings.h"
#include "app/project/manifest.h"
#include "app/project/open_project.h"
#include "app/project/save_project.h"
#include "app/setting_steps.h"
#include "app_fixture.h"
#include "file_bytes.h"
#include "psid_bytes.h"
#include "temp_folder.h"

namespace vz {
namespace {

// Builds a tune in memory and chooses one of its songs, counted from 1, so song may equal songs. A
// failure is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value; the caller then goes on with whatever m holds.
std::shared_ptr<const ChosenMusic> Music(int songs, int song) {
    std::shared_ptr<const ChosenMusic> m;
    const Status st = ChooseMusic(test::MakePsid({.page = 0x50, .songs = std::uint8_t(songs), .name = "TUNE"}), "tune.sid", song, m);
    EXPECT_TRUE(st) << st.message;
    return m;
}

// Starts each test with the default ProgramState and an empty undo history, which the tests below
// rely on when they compare with ProgramState{} or count steps from 0.
class ProgramSettings : public testing::AppFixture {};

// The cases run on one app and build on each other, so their order matters: "No Music" is a change
// only because the case before it set a tune.
TEST_F(ProgramSettings, EachChangeIsAStepThatUndoesAndRedoes) {
    // Only the bank differs from the default layout; the other fields stay as they are.
    c64::ProgramLayout bank1;
    bank1.vicBank = 1;
    // Picks the second of two songs, so that a song number lost on the way would show.
    const auto music = Music(2, 2);
    const struct {
        const char* step;
        // A std::function rather than a plain pointer, because some cases capture bank1 and music.
        // An ASSERT inside such a lambda leaves only the lambda, not the test.
        std::function<void(Application&)> change;
    } cases[] = {
        {kVideoStandardStep, [](Application& a) { SetVideoStandards(a, c64::VideoStandards::Pal); }},
        {kPlaybackStep, [](Application& a) { SetPlayback(a, c64::Playback::Once); }},
        {kEntryPointsStep, [](Application& a) { SetEntryPoints(a, true); }},
        {kLayoutStep, [&](Application& a) { ASSERT_TRUE(SetProgramLayout(a, bank1)); }},
        {kMusicStep, [&](Application& a) { SetProgramMusic(a, music); }},
        {kNoMusicStep, [](Application& a) { SetProgramMusic(a, nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // A copy of the state, needed because the change and the undo both alter the app before it
        // is compared again.
        const ProgramState before = ProgramStateOf(app);
        const int steps = app.history.undoSteps();
        c.change(app);
        const ProgramState after = ProgramStateOf(app);
        EXPECT_FALSE(after == before);
        EXPECT_EQ(app.history.undoSteps(), steps + 1);
        // Undo shows the name of the latest step, so it must be the one belonging to this change.
        EXPECT_EQ(app.history.undoName(), c.step);
        c.change(app);  // again: nothing changes, no step
        EXPECT_EQ(app.history.undoSteps(), steps + 1);
        ASSERT_TRUE(UndoEdit(app));
        EXPECT_TRUE(ProgramStateOf(app) == before);
        // The redo also leaves the change in place as the starting point of the next case.
        ASSERT_TRUE(RedoEdit(app));
        EXPECT_TRUE(ProgramStateOf(app) == after);
    }
    // The tune the saves read follows the music chosen.
    ASSERT_TRUE(UndoEdit(app));  // back before "No Music"
    // The lines below dereference the tune, so the test has to stop here if it is missing.
    ASSERT_TRUE(app.programOptions.tune);
    EXPECT_EQ(app.programOptions.tune->song, 2);
    EXPECT_EQ(app.programOptions.tune->data, music->music.tune.data);
}

// Program settings and control settings share one history but are restored separately: undoing a
// step of one sort must leave the other sort alone.
TEST_F(ProgramSettings, TheirStepsAndTheControlsStepsUndoInTurn) {
    SetPlayback(app, c64::Playback::PingPong);
    // The control's handler is wrapped to make its change a step, while the program setters around
    // it record theirs without help.
    RecordSettingChange(app, [&] { SetAmountOfFrames(app, 3); });
    SetVideoStandards(app, c64::VideoStandards::Ntsc);
    ASSERT_EQ(app.history.undoSteps(), 3);
    ASSERT_TRUE(UndoEdit(app));
    // The last step is undone first: the standard returns to its default, Both, while the frame
    // count set before it stays.
    EXPECT_EQ(app.programOptions.standards, c64::VideoStandards::Both);
    EXPECT_EQ(ws.settings.FrameCount, 3);
    ASSERT_TRUE(UndoEdit(app));
    EXPECT_EQ(ws.settings.FrameCount, 1);
    EXPECT_EQ(app.programOptions.playback, c64::Playback::PingPong);  // a control's undo leaves it
    ASSERT_TRUE(UndoEdit(app));
    EXPECT_EQ(app.programOptions.playback, c64::Playback::Loop);
}

TEST_F(ProgramSettings, AnImpossibleLayoutIsRefusedNamingTheAddressAndChangesNothing) {
    // Each layout names just the fields that differ, and the others take their defaults. The
    // second string is how the message must spell the address: a dollar sign and four hex digits.
    const struct {
        c64::ProgramLayout layout;
        const char* names;
    } cases[] = {
        {{.charset = 0x1000}, "$1000"},  // the character ROM, as the VIC sees it in bank 0
        {{.vicBank = 3, .charset = 0xE000}, "$E000"},
        {{.screen = 0x0500}, "$0500"},  // off the 1 KB steps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        const Status st = SetProgramLayout(app, c.layout);
        ASSERT_FALSE(st);
        // Checked besides the failure itself, as a Status marks a refusal with a flag of its own.
        EXPECT_TRUE(st.refused);
        EXPECT_NE(st.message.find(c.names), std::string::npos) << st.message;
        // The check can be asked without changing anything, and must give the same words as the
        // setter.
        EXPECT_EQ(st.message, ProgramLayoutCheck(app, c.layout).message);
        // Comparing with the default state is enough, since no case before this one was allowed to
        // leave a change behind.
        EXPECT_TRUE(ProgramStateOf(app) == ProgramState{});
        EXPECT_EQ(app.history.undoSteps(), 0);
    }
}

// Saves from one application, opens in a second, and compares three things: the state, the project
// saved again, and the programs made from it.
TEST_F(ProgramSettings, TheProjectKeepsThemAndItsProgramsComeOutTheSame) {
    test::TempFolder folder;
    SetVideoStandards(app, c64::VideoStandards::Pal);
    SetPlayback(app, c64::Playback::Once);
    SetEntryPoints(app, true);
    c64::ProgramLayout layout;
    // Bank 2 starts at $8000, so the screen at $8400 lies inside it. Bank, screen and load address
    // are all set so that each must pass through the file.
    layout.vicBank = 2;
    layout.screen = 0x8400;
    layout.loadAddress = 0x0900;
    ASSERT_TRUE(SetProgramLayout(app, layout));
    SetProgramMusic(app, Music(3, 3));
    const auto file = folder.path() / "work.vezozu";
    ASSERT_TRUE(SaveProject(app, file));

    Workspace ws2;
    NullDisplay display2;
    Application app2(ws2, display2);
    app2.showFirstDisplay();
    // Differs from both the default and the saved Once, so a project that failed to set playback
    // would be noticed.
    SetPlayback(app2, c64::Playback::PingPong);  // replaced by the project's, not undone into
    const Status opened = OpenProject(app2, file);
    ASSERT_TRUE(opened) << opened.message;
    // Opening a project starts with nothing to undo, which also discards the step the line above
    // made.
    EXPECT_FALSE(app2.history.canUndo());
    const ProgramState& a = ProgramStateOf(app);
    const ProgramState& b = ProgramStateOf(app2);
    // Compared field by field, so that a failure names the setting that was lost.
    EXPECT_EQ(b.options.standards, a.options.standards);
    EXPECT_EQ(b.options.playback, a.options.playback);
    EXPECT_EQ(b.options.layout, a.options.layout);
    EXPECT_EQ(b.options.entryPoints, a.options.entryPoints);
    // Stops the test before the pointer is followed. The tune is then compared by its contents,
    // since the second application made its own object from the project.
    ASSERT_NE(b.music, nullptr);
    EXPECT_EQ(b.music->file, a.music->file);
    EXPECT_EQ(b.music->song(), 3);
    EXPECT_EQ(b.music->source, "tune.sid");

    const auto again = folder.path() / "again.vezozu";
    ASSERT_TRUE(SaveProject(app2, again));
    // Equal bytes mean that opening lost nothing the file holds, and that saving writes nothing
    // that varies from one run to the next.
    EXPECT_EQ(test::ReadFileBytes(again), test::ReadFileBytes(file));
    const auto va = folder.path() / "a.prg", vb = folder.path() / "b.prg";
    // The finished programs are compared too, as a setting could be restored in the state and
    // still not reach the export.
    ASSERT_TRUE(SaveC64Program(app, va));
    ASSERT_TRUE(SaveC64Program(app2, vb));
    EXPECT_EQ(test::ReadFileBytes(va), test::ReadFileBytes(vb));
    const auto pa = folder.path() / "a-player.prg", pb = folder.path() / "b-player.prg";
    const Status sa = SaveC64Animation(app, pa, 25), sb = SaveC64Animation(app2, pb, 25);
    ASSERT_TRUE(sa) << sa.message;
    ASSERT_TRUE(sb) << sb.message;
    EXPECT_EQ(test::ReadFileBytes(pa), test::ReadFileBytes(pb));

    // File > New puts the defaults back.
    ASSERT_TRUE(NewProject(app2));
    // The equality covers the tune as well as the options, so New has to drop the music too.
    EXPECT_TRUE(ProgramStateOf(app2) == ProgramState{});
}

// Works on the manifest text alone, without an application or a project file.
TEST(ProgramManifest, WrittenOnlyWhenNotTheDefaultAndMissingMeansTheDefault) {
    project::Manifest m;
    m.version = 1;
    const std::string plain = project::WriteManifest(m);
    // Searched with its quotes, so that only the key itself counts and not the word inside some
    // other text.
    EXPECT_EQ(plain.find("\"program\""), std::string::npos);  // as projects were before
    project::Manifest read;
    ASSERT_TRUE(project::ReadManifest(plain, read));
    EXPECT_TRUE(read.program == project::ProgramManifest{});

    m.program.standards = c64::VideoStandards::Ntsc;
    m.program.playback = c64::Playback::PingPong;
    // The charset is left unset while the other parts have values, so reading must keep "not
    // given" apart from an address.
    m.program.layout = {.vicBank = 3, .screen = 0xC400, .charset = std::nullopt, .loadAddress = 0x1000};
    m.program.entryPoints = true;
    // No tune is created at this path: the manifest only has to carry the song number and the file
    // name as text.
    m.program.music = project::ProgramManifest::Music{7, "/tunes/a.sid"};
    const std::string full = project::WriteManifest(m);
    // Pins the spelling used in the file. A round trip alone would still pass if writer and reader
    // changed the words together, yet existing projects would no longer match.
    EXPECT_NE(full.find("\"videoStandard\": \"ntsc\""), std::string::npos) << full;
    EXPECT_NE(full.find("\"playback\": \"ping-pong\""), std::string::npos) << full;
    // Reads into the object that was just shown to hold the defaults, so the values compared next
    // must come from the text.
    ASSERT_TRUE(project::ReadManifest(full, read));
    EXPECT_TRUE(read.program == m.program);
}

}  // namespace
}  // namespace vz
