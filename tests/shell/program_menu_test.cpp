// The "C64 Program" menu: music, video standard, playback, entry points and
// layout; each choice an undo step, shown in the menu, kept in the project,
// and saved into the programs as the command-line tool saves them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <set>

#include "app/commands/music.h"
#include "app/program_settings.h"
#include "file_bytes.h"
#include "picture_writers.h"
#include "psid_bytes.h"
#include "run_cli.h"
#include "shell/layout_dialog.h"
#include "shell/mnemonics.h"
#include "window_fixture.h"

namespace vz::shell::testing {
namespace {

namespace fs = std::filesystem;

// The item of the "C64 Program" menu (or of one of its submenus) whose text,
// without its mnemonic, is `label`.
QAction* programItem(MainWindow& w, const QString& label, const QString& submenu = {}) {
    // With no submenu named, the search stays on the top level of the menu. Otherwise it first
    // finds the submenu by its own label and then searches only inside it.
    QMenu* menu = w.programMenu();
    if (!submenu.isEmpty()) {
        // Cleared before the search so that a submenu that isn't there gives a null result. If the
        // top-level menu were kept, an unknown submenu would fall back to the top-level items and
        // could match one of those.
        menu = nullptr;
        for (QAction* a : w.programMenu()->actions())
            if (a->menu() && PlainText(a->text()) == submenu) menu = a->menu();
        if (!menu) return nullptr;
    }
    // The whole text has to match, so "PAL" never finds "Both PAL and NTSC". When no item matches,
    // the result is null, which item() reports together with the label.
    for (QAction* a : menu->actions())
        if (PlainText(a->text()) == label) return a;
    return nullptr;
}

// A 320x200 picture of three gradients that wrap at 256, so red, green and blue vary at different
// rates. Pixel (100, 60), for example, gets red 400 % 256 = 144, green 300 % 256 = 44 and blue
// 160.
Picture Scene() {
    Picture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p.setPixel(x, y, rgbColour((x * 4) % 256, (y * 5) % 256, (x + y) % 256));
    return p;
}

// Fixture with one window for each test and a folder of input files. The helpers drive the real
// menu actions. Whatever a dialog would return is queued in `t->prompts` beforehand, and the tests
// then read the errors and requests recorded there.
class ProgramMenu : public ::testing::Test {
protected:
    ProgramMenu() {
        vz::test::WriteFileBytes(dir / "scene.bmp", vz::test::MakeBmp24(Scene()));
        // The start song differs from both the first and the last song, so a test can tell that
        // the dialog is offered the file's own start song rather than a fixed one.
        vz::test::WriteFileBytes(dir / "three.sid", vz::test::MakePsid({.songs = 3, .startSong = 2, .name = "THREE SONGS"}));
        // This file and cia.sid are the two tunes the program refuses. One carries the RSID
        // signature in place of PSID. The other sets the lowest speed bit, which in a PSID header
        // belongs to song 1 and asks for CIA timing instead of the vertical blank.
        vz::test::WriteFileBytes(dir / "real.sid", vz::test::MakePsid({.magic = "RSID"}));
        vz::test::WriteFileBytes(dir / "cia.sid", vz::test::MakePsid({.speedLow = 1}));
    }
    QAction* item(const char* label, const char* submenu = "") {
        QAction* a = programItem(t->window, QString::fromUtf8(label), QString::fromUtf8(submenu));
        EXPECT_NE(a, nullptr) << label;
        return a;
    }
    // Both answers must be queued before the trigger, because the command asks for them while it
    // runs. A `song` of nullopt plays the user cancelling the song question; it is also the
    // default for tunes that ask no such question.
    void chooseMusic(const fs::path& file, std::optional<int> song = std::nullopt) {
        t->prompts.answers.push_back(file);
        t->prompts.songs.push_back(song);
        item("Music\u2026")->trigger();
    }
    // The queued layout is what the layout dialog hands back. The layout the dialog was opened
    // with is recorded separately, in `layoutRequests`.
    void chooseLayout(const c64::ProgramLayout& layout) {
        t->prompts.layouts.push_back(layout);
        item("Layout\u2026")->trigger();
    }

    // Must stay declared before `dir`, which is initialised from this window's folder. Members are
    // initialised in the order of their declaration, and the constructor body then writes its
    // files through `dir`.
    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();
    const fs::path dir = t->folder.path();
};

TEST_F(ProgramMenu, HoldsItsItemsAndMarksTheDefaults) {
    QMenu* menu = t->window.programMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(t->window.menuBar()->actions().contains(menu->menuAction()));
    QStringList labels;
    // Separators become "-" so that a single list comparison covers the labels, their order and
    // their grouping.
    for (QAction* a : menu->actions()) labels << (a->isSeparator() ? QStringLiteral("-") : PlainText(a->text()));
    EXPECT_EQ(labels, (QStringList{"Music\u2026", "No Music", "-", "Video Standard", "Playback",
                                   "Entry Points for Your Own Program", "-", "Layout\u2026"}));
    for (const char* s : {"Both PAL and NTSC", "PAL", "NTSC"}) EXPECT_TRUE(item(s, "Video Standard")->isCheckable());
    for (const char* s : {"Loop", "Once", "Ping-Pong"}) EXPECT_TRUE(item(s, "Playback")->isCheckable());
    EXPECT_TRUE(item("Both PAL and NTSC", "Video Standard")->isChecked());
    EXPECT_TRUE(item("Loop", "Playback")->isChecked());
    EXPECT_FALSE(item("Entry Points for Your Own Program")->isChecked());
    EXPECT_FALSE(item("No Music")->isEnabled());  // nothing to clear
}

// The cases share one window and build on each other: each ends with a redo, so its choice is
// still in force when the next one starts. The action pointer is fetched once per case and asked
// again after undo and redo, so the marks have to change on the existing menu items.
TEST_F(ProgramMenu, EachChoiceIsAnUndoStepAndTheMarksFollow) {
    const struct {
        const char* label;
        const char* submenu;
        const char* step;
        bool (*holds)(const c64::ProgramOptions&);
    } cases[] = {
        {"NTSC", "Video Standard", kVideoStandardStep,
         [](const c64::ProgramOptions& o) { return o.standards == c64::VideoStandards::Ntsc; }},
        {"Ping-Pong", "Playback", kPlaybackStep,
         [](const c64::ProgramOptions& o) { return o.playback == c64::Playback::PingPong; }},
        {"Entry Points for Your Own Program", "", kEntryPointsStep,
         [](const c64::ProgramOptions& o) { return o.entryPoints; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QAction* a = item(c.label, c.submenu);
        a->trigger();
        EXPECT_TRUE(c.holds(t->app.programOptions));
        EXPECT_TRUE(a->isChecked());
        EXPECT_EQ(t->app.history.undoName(), c.step);
        EXPECT_TRUE(t->window.isWindowModified());
        t->window.undoAction()->trigger();
        EXPECT_FALSE(c.holds(t->app.programOptions));
        EXPECT_FALSE(a->isChecked());
        t->window.redoAction()->trigger();
        EXPECT_TRUE(c.holds(t->app.programOptions));
        EXPECT_TRUE(a->isChecked());
    }
    // The same choice again changes nothing and adds no step.
    const int steps = t->app.history.undoSteps();
    // NTSC is still the current standard here, because the first case redid it and the later cases
    // touched other settings. That is what makes this trigger a repeat.
    item("NTSC", "Video Standard")->trigger();
    EXPECT_EQ(t->app.history.undoSteps(), steps);
}

TEST_F(ProgramMenu, MusicAsksForTheSongAndNoMusicClearsIt) {
    chooseMusic(dir / "three.sid", 3);
    ASSERT_TRUE(t->prompts.errors.empty()) << t->prompts.errors.front().second.toStdString();
    ASSERT_EQ(t->prompts.songRequests.size(), 1u);
    EXPECT_EQ(t->prompts.songRequests[0].songs, 3);
    EXPECT_EQ(t->prompts.songRequests[0].start, 2);  // offered first
    EXPECT_EQ(t->prompts.songRequests[0].title, "THREE SONGS");
    ASSERT_NE(t->app.programMusic, nullptr);
    EXPECT_EQ(t->app.programMusic->song(), 3);
    // The tune is held in two places, `programMusic` and the `tune` of the options. The test
    // checks both after choosing, clearing and undoing, because they have to change together.
    ASSERT_TRUE(t->app.programOptions.tune);
    EXPECT_EQ(t->app.programOptions.tune->song, 3);
    EXPECT_EQ(t->app.history.undoName(), kMusicStep);
    EXPECT_TRUE(item("Music\u2026")->statusTip().contains("THREE SONGS"));
    EXPECT_TRUE(item("Music\u2026")->statusTip().contains("song 3 of 3"));
    EXPECT_TRUE(item("No Music")->isEnabled());

    item("No Music")->trigger();
    EXPECT_EQ(t->app.programMusic, nullptr);
    EXPECT_FALSE(t->app.programOptions.tune);
    EXPECT_EQ(t->app.history.undoName(), kNoMusicStep);
    EXPECT_FALSE(item("Music\u2026")->statusTip().contains("THREE SONGS"));
    // Undoing "No Music" must bring back the chosen song 3, not the file's start song 2, as well
    // as the text in the menu.
    t->window.undoAction()->trigger();
    ASSERT_NE(t->app.programMusic, nullptr);
    EXPECT_EQ(t->app.programOptions.tune->song, 3);
    EXPECT_TRUE(item("Music\u2026")->statusTip().contains("THREE SONGS"));

    // Cancelling the song leaves the tune as it was; a tune of one song asks none.
    const auto before = t->app.programMusic;
    // The file is chosen but the song question is cancelled, so the command stops halfway.
    // Comparing the pointers shows that the earlier tune is still the one in place.
    chooseMusic(dir / "three.sid", std::nullopt);
    EXPECT_EQ(t->app.programMusic, before);
    // Drops the requests recorded for three.sid, so that the list is empty afterwards only if the
    // next tune asked nothing.
    t->prompts.songRequests.clear();
    chooseMusic(dir / "cia.sid");
    EXPECT_TRUE(t->prompts.songRequests.empty());
}

// Starts from settings that differ from the defaults, a tune and PAL, so that a refusal which
// reset them would show up as well as one which applied half of the new choice. The state and the
// number of undo steps are compared after each refusal.
TEST_F(ProgramMenu, ARefusedTuneOrLayoutLeavesTheSettingsAsTheyWere) {
    chooseMusic(dir / "three.sid", 1);
    item("PAL", "Video Standard")->trigger();
    const ProgramState before = ProgramStateOf(t->app);
    const int steps = t->app.history.undoSteps();
    // The command-line runs below need a picture as input, and this one is written by the tool
    // itself.
    const std::vector<std::string> cliArgs{"--write-demo-picture", (dir / "demo.bmp").string()};
    ASSERT_EQ(vz::test::runCli(cliArgs).exitCode, 0);

    // Each refused with the reason the command-line tool gives.
    for (const char* tune : {"real.sid", "cia.sid"}) {
        SCOPED_TRACE(tune);
        t->prompts.errors.clear();
        chooseMusic(dir / tune);
        ASSERT_EQ(t->prompts.errors.size(), 1u);
        const std::string reason = t->prompts.errors[0].second.toStdString();
        // The reason has to be a single line because it is searched for as one piece in the tool's
        // output, which may carry other text around it.
        EXPECT_EQ(reason.find('\n'), std::string::npos);
        const vz::test::CliRun cli = vz::test::runCli(
            {(dir / "demo.bmp").string(), "--sid", (dir / tune).string(), "--prg", (dir / "x.prg").string()});
        EXPECT_EQ(cli.exitCode, 2);
        EXPECT_NE(cli.output.find(reason), std::string::npos) << cli.output << " / " << reason;
        EXPECT_TRUE(ProgramStateOf(t->app) == before);
        EXPECT_EQ(t->app.history.undoSteps(), steps);
    }

    t->prompts.errors.clear();
    c64::ProgramLayout romCharset;
    romCharset.charset = 0x1000;  // where bank 0's VIC sees the character ROM
    chooseLayout(romCharset);
    ASSERT_EQ(t->prompts.errors.size(), 1u);
    const std::string reason = t->prompts.errors[0].second.toStdString();
    EXPECT_NE(reason.find("$1000"), std::string::npos) << reason;
    const vz::test::CliRun cli =
        vz::test::runCli({(dir / "demo.bmp").string(), "--charset", "$1000", "--prg", (dir / "x.prg").string()});
    EXPECT_EQ(cli.exitCode, 2);
    EXPECT_NE(cli.output.find(reason), std::string::npos) << cli.output;
    EXPECT_TRUE(ProgramStateOf(t->app) == before);
    EXPECT_EQ(t->app.history.undoSteps(), steps);
    // The refused runs all name the same output file, so this one check covers both tunes and the
    // layout.
    EXPECT_FALSE(fs::exists(dir / "x.prg"));

    // A layout that works is a step; the dialog starts from the layout as it is.
    c64::ProgramLayout bank1;
    bank1.vicBank = 1;
    chooseLayout(bank1);
    EXPECT_EQ(t->app.programOptions.layout, bank1);
    EXPECT_EQ(t->app.history.undoName(), kLayoutStep);
    // The default layout is only the answer; the point is the request, which must show bank 1, the
    // layout in force when the dialog opened. This choice is a step of its own, so one undo leads
    // back to bank 1.
    chooseLayout(c64::ProgramLayout{});
    EXPECT_EQ(t->prompts.layoutRequests.back(), bank1);
    t->window.undoAction()->trigger();
    EXPECT_EQ(t->app.programOptions.layout, bank1);
}

TEST_F(ProgramMenu, TheSavedProgramsHoldTheChoicesAsTheCommandLineToolSavesThem) {
    t->choose(MenuItem::OpenBitmap, dir / "scene.bmp");
    // Saved with the default settings, for comparison. Without it, the window and the tool could
    // both ignore the choices and still write equal files.
    t->choose(MenuItem::SaveC64Program, dir / "plain.prg");
    item("NTSC", "Video Standard")->trigger();
    item("Once", "Playback")->trigger();
    chooseMusic(dir / "three.sid", 3);
    c64::ProgramLayout layout;
    // The addresses have to agree with the bank: VIC bank 2 spans $8000 to $BFFF, and the screen
    // at $8400 lies inside it. The same values are passed to the tool below as options.
    layout.vicBank = 2;
    layout.screen = 0x8400;
    layout.loadAddress = 0x0900;
    chooseLayout(layout);
    t->choose(MenuItem::SaveC64Program, dir / "viewer.prg");
    t->choose(MenuItem::SaveC64Animation, dir / "player.prg");
    // Reports each recorded error with its reason, which explains more than the file comparisons
    // that would fail afterwards.
    for (const auto& [file, reason] : t->prompts.errors) ADD_FAILURE() << file.toStdString() << ": " << reason.toStdString();

    const vz::test::CliRun cli = vz::test::runCli(
        {(dir / "scene.bmp").string(), "--video-standard", "ntsc", "--playback", "once", "--sid",
         (dir / "three.sid").string(), "--sid-song", "3", "--vic-bank", "2", "--screen", "$8400", "--load-address",
         "$0900", "--prg", (dir / "cli-viewer.prg").string(), "--animation-prg", (dir / "cli-player.prg").string()});
    ASSERT_EQ(cli.exitCode, 0) << cli.output;
    const auto viewer = vz::test::ReadFileBytes(dir / "viewer.prg");
    EXPECT_NE(viewer, vz::test::ReadFileBytes(dir / "plain.prg"));
    EXPECT_EQ(viewer, vz::test::ReadFileBytes(dir / "cli-viewer.prg"));
    const auto player = vz::test::ReadFileBytes(dir / "player.prg");
    // Two empty results would also compare equal, so the player must be shown to hold something
    // first.
    EXPECT_FALSE(player.empty());
    EXPECT_EQ(player, vz::test::ReadFileBytes(dir / "cli-player.prg"));
}

TEST_F(ProgramMenu, TheCartridgeHoldsTheChoicesAsTheCommandLineToolSavesIt) {
    t->choose(MenuItem::OpenBitmap, dir / "scene.bmp");
    item("PAL", "Video Standard")->trigger();
    item("Ping-Pong", "Playback")->trigger();
    chooseMusic(dir / "three.sid", 2);
    t->choose(MenuItem::SaveC64Cartridge, dir / "window.crt");
    for (const auto& [file, reason] : t->prompts.errors) ADD_FAILURE() << file.toStdString() << ": " << reason.toStdString();

    const vz::test::CliRun cli =
        vz::test::runCli({(dir / "scene.bmp").string(), "--video-standard", "pal", "--playback", "ping-pong", "--sid",
                          (dir / "three.sid").string(), "--sid-song", "2", "--crt", (dir / "cli.crt").string()});
    ASSERT_EQ(cli.exitCode, 0) << cli.output;
    const auto cartridge = vz::test::ReadFileBytes(dir / "window.crt");
    // An ASSERT, because the next line reads the first 16 bytes and must not run on a shorter
    // file. A CRT header takes 0x40 bytes, and its signature is padded with spaces to 16
    // characters: 13 of text and 3 spaces.
    ASSERT_GT(cartridge.size(), 0x40u);
    EXPECT_EQ(std::string(cartridge.begin(), cartridge.begin() + 16), "C64 CARTRIDGE   ");
    EXPECT_EQ(cartridge, vz::test::ReadFileBytes(dir / "cli.crt"));
}

// Some conflicts appear only when tune and program are put together. The tune is accepted when
// chosen, and the save then refuses it. Page 0x20 is the high byte of the address, 0x20 * 256 =
// $2000, which the message has to name.
TEST_F(ProgramMenu, ATuneThatMeetsTheProgramIsRefusedAtTheSaveSayingWhere) {
    vz::test::WriteFileBytes(dir / "charset.sid", vz::test::MakePsid({.page = 0x20}));
    t->choose(MenuItem::OpenBitmap, dir / "scene.bmp");
    chooseMusic(dir / "charset.sid");  // the tune itself can be played
    ASSERT_TRUE(t->prompts.errors.empty());
    // Counted only now, because opening the picture and choosing the tune may already have
    // recorded dialogs of their own.
    const std::size_t dialogs = t->prompts.dialogs.size();
    t->choose(MenuItem::SaveC64Program, dir / "viewer.prg");
    ASSERT_EQ(t->prompts.errors.size(), 1u);
    EXPECT_NE(t->prompts.errors[0].second.indexOf("$2000"), -1) << t->prompts.errors[0].second.toStdString();
    EXPECT_EQ(t->prompts.dialogs.size(), dialogs);  // before a file is chosen
    EXPECT_FALSE(fs::exists(dir / "viewer.prg"));
    // The refused save never showed its dialog, so its file name is still queued. It is removed to
    // keep the answers in step with the dialogs that follow.
    t->prompts.answers.clear();
    item("No Music")->trigger();
    t->choose(MenuItem::SaveC64Program, dir / "viewer.prg");
    EXPECT_TRUE(fs::exists(dir / "viewer.prg"));
}

TEST(LayoutDialog, ReadsTheFieldsAsTheCommandLineReadsAddresses) {
    c64::ProgramLayout placed;
    placed.vicBank = 3;
    placed.screen = 0xC400;
    placed.charset = 0xC800;
    placed.loadAddress = 0x1000;
    // The accepted cases include a round trip through FieldsOf and one address style per field:
    // "0xc400", " 51200 " with spaces around it, and "$1000". Decimal 51200 is 0xC800, so all
    // three match `placed`. Among the refused ones, "$10000" is one past $FFFF, the highest 16-bit
    // address. Screen and character set may be left empty, but the load address may not.
    const struct {
        LayoutFields fields;
        std::optional<c64::ProgramLayout> layout;
        const char* why = "";
    } cases[] = {
        {FieldsOf({}), c64::ProgramLayout{}},  // empty places: the program's own
        {FieldsOf(placed), placed},
        {{3, "0xc400", " 51200 ", "$1000"}, placed},
        {{0, "$10000", "", "$0801"}, std::nullopt, "Screen: '$10000' is not an address"},
        {{0, "", "2k", "$0801"}, std::nullopt, "Character set: '2k'"},
        {{0, "", "", ""}, std::nullopt, "Load address: '' is not an address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.screen.toStdString() + " " + c.fields.charset.toStdString());
        // Fresh for each case, so that accepted fields can be checked to leave it empty. For
        // refused fields only the start of the message is compared.
        QString why;
        EXPECT_EQ(LayoutOfFields(c.fields, why), c.layout);
        if (c.layout)
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        else
            EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.why))) << why.toStdString();
    }
    EXPECT_EQ(FieldsOf(placed).screen, "$C400");
}

// The screen address is left unset on purpose: it must appear as an empty field and still be unset
// in the layout read back after accepting.
TEST(LayoutDialog, StartsFromTheLayoutAndItsButtonsHaveAltLetters) {
    c64::ProgramLayout placed;
    placed.vicBank = 2;
    placed.charset = 0x9000;
    LayoutDialog dialog(placed);
    EXPECT_EQ(dialog.fields().vicBank, 2);
    EXPECT_EQ(dialog.fields().charset, "$9000");
    EXPECT_TRUE(dialog.fields().screen.isEmpty());
    dialog.accept();
    EXPECT_EQ(dialog.layout(), placed);
    std::set<QChar> seen;
    // The search also goes through nested widgets. `insert` reports false for a letter that is
    // already in the set, so two buttons sharing an Alt letter fail here, and the final count pins
    // the dialog to two different letters.
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        const QChar m = MnemonicOf(b->text());
        EXPECT_FALSE(m.isNull()) << b->text().toStdString();
        EXPECT_TRUE(seen.insert(m).second) << b->text().toStdString();
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ProgramMenu, TheProjectKeepsTheChoicesAndNewForgetsThem) {
    chooseMusic(dir / "three.sid", 3);
    item("PAL", "Video Standard")->trigger();
    item("Ping-Pong", "Playback")->trigger();
    item("Entry Points for Your Own Program")->trigger();
    c64::ProgramLayout layout;
    layout.vicBank = 1;
    chooseLayout(layout);
    // Taken before the save, as the reference for what must come back once New has reset
    // everything.
    const ProgramState saved = ProgramStateOf(t->app);
    t->choose(MenuItem::SaveAs, dir / "work.vezozu");
    ASSERT_TRUE(t->prompts.errors.empty()) << t->prompts.errors.front().second.toStdString();

    t->window.menuAction(MenuItem::New)->trigger();
    // New must clear the music along with the options, so the whole state is compared with a
    // default one. It also proves that the values checked further down come from the project file
    // and not from what was left in memory.
    EXPECT_TRUE(ProgramStateOf(t->app) == ProgramState{});
    EXPECT_TRUE(item("Loop", "Playback")->isChecked());

    t->choose(MenuItem::OpenProject, dir / "work.vezozu");
    ASSERT_TRUE(t->prompts.errors.empty()) << t->prompts.errors.front().second.toStdString();
    const ProgramState& o = ProgramStateOf(t->app);
    EXPECT_EQ(o.options.standards, c64::VideoStandards::Pal);
    EXPECT_EQ(o.options.playback, c64::Playback::PingPong);
    EXPECT_TRUE(o.options.entryPoints);
    EXPECT_EQ(o.options.layout, layout);
    ASSERT_NE(o.music, nullptr);
    EXPECT_EQ(o.music->file, saved.music->file);
    EXPECT_EQ(o.music->song(), 3);
    ASSERT_TRUE(o.options.tune);
    // The tune's data and its `worstPlayCycles` are compared with the snapshot too, so a project
    // that brought back only the file and the song number would not pass.
    EXPECT_EQ(o.options.tune->data, saved.options.tune->data);
    EXPECT_EQ(o.options.tune->worstPlayCycles, saved.options.tune->worstPlayCycles);
    EXPECT_TRUE(item("PAL", "Video Standard")->isChecked());
    EXPECT_TRUE(item("Ping-Pong", "Playback")->isChecked());
    EXPECT_TRUE(item("Entry Points for Your Own Program")->isChecked());
    EXPECT_TRUE(item("Music\u2026")->statusTip().contains("THREE SONGS"));
}

}  // namespace
}  // namespace vz::shell::testing
