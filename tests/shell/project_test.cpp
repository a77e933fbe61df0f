// The work as a document: New, Open, Open Project, Save (asking for a name
// only the first time), Save As, the title with the project's name and a
// modified mark; the exports recorded with the project, Export Again and
// Export As.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QSpinBox>

#include "app/controls.h"
#include "file_bytes.h"
#include "picture_writers.h"
#include "shell/file_kinds.h"
#include "window_fixture.h"

namespace vz::shell::testing {
namespace {

namespace fs = std::filesystem;

// Gives the three channels different patterns, so detail changes both across and down: pixel (300,
// 100) has red 300 % 256 = 44, green 3 * 100 % 256 = 44 and blue (300 ^ 100) % 256 = 72.
Picture Scene() {
    Picture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p.setPixel(x, y, rgbColour(x % 256, (y * 3) % 256, (x ^ y) % 256));
    return p;
}

// googletest builds a new fixture for each test, so each starts with its own window, workspace and
// folder, and the dialog and question counts start from zero.
class Project : public ::testing::Test {
protected:
    // The member initialiser of t has run before this body, so the folder exists when the picture
    // is written into it.
    Project() { vz::test::WriteFileBytes(t->folder / "scene.bmp", vz::test::MakeBmp24(Scene())); }
    void openScene() { t->choose(MenuItem::OpenBitmap, t->folder / "scene.bmp"); }
    // The loop count goes in before the click, so that the run started by the button uses it; a
    // single iteration keeps the tests quick.
    void process() {
        SetIterationLoop(t->app, 1);
        static_cast<QPushButton*>(t->window.control(7))->click();
    }
    QString title() const { return t->window.windowTitle(); }
    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();
};

TEST_F(Project, SaveAsksForANameOnlyTheFirstTimeAndTheTitleFollows) {
    // Qt replaces "[*]" only when it draws the title; windowTitle() returns the placeholder itself
    // whether or not there are changes, which is why the modified state is checked separately.
    EXPECT_TRUE(title().startsWith("Untitled[*]"));
    openScene();
    EXPECT_TRUE(t->window.isWindowModified());
    // The first Save asks, suggesting the picture's name.
    t->choose(MenuItem::Save, t->folder / "work");
    // Dialog 0 was the one that opened the picture, dialog 1 is Save. The check is fatal because
    // the next lines index into the list.
    ASSERT_EQ(t->prompts.dialogs.size(), 2u);
    EXPECT_EQ(t->prompts.dialogs[1].title, "Save Project As");
    EXPECT_EQ(t->prompts.dialogs[1].suggestedName, "scene.vezozu");
    // The answer was "work" without an extension; the window has to add ".vezozu" and remember the
    // completed path as the project file.
    ASSERT_TRUE(fs::exists(t->folder / "work.vezozu"));
    EXPECT_EQ(t->window.projectFile(), t->folder / "work.vezozu");
    EXPECT_EQ(title(), QStringLiteral("work.vezozu[*] \u2014 VE Zozu"));
    EXPECT_FALSE(t->window.isWindowModified());
    EXPECT_EQ(ClassifyByContent(t->folder / "work.vezozu"), OpenedAs::Project);

    // A change marks the title; Ctrl+S then writes the same file unasked.
    process();
    EXPECT_TRUE(t->window.isWindowModified());
    // Read before the second Save: the bytes must differ afterwards, which shows that the file was
    // rewritten and not just that the mark was cleared.
    const auto before = vz::test::ReadFileBytes(t->folder / "work.vezozu");
    // Triggered directly with no path to answer with; the dialog count staying at 2 shows that
    // nothing was asked.
    t->window.menuAction(MenuItem::Save)->trigger();
    EXPECT_EQ(t->prompts.dialogs.size(), 2u);
    EXPECT_NE(vz::test::ReadFileBytes(t->folder / "work.vezozu"), before);
    EXPECT_FALSE(t->window.isWindowModified());

    // Save As always asks, suggesting the project's own name where it is.
    t->choose(MenuItem::SaveAs, t->folder / "copy.vezozu");
    // Index 2 is the third dialog: picture, first Save, Save As. The silent Save in between added
    // none.
    ASSERT_EQ(t->prompts.dialogs.size(), 3u);
    EXPECT_EQ(t->prompts.dialogs[2].suggestedName, "work.vezozu");
    EXPECT_EQ(t->prompts.dialogs[2].directory, QString::fromStdString(t->folder.path().string()));
    EXPECT_TRUE(title().startsWith("copy.vezozu"));
}

// Saves one processed project, then opens it in three ways, each time in a new window, and expects
// the same loaded state from each.
TEST_F(Project, AProjectOpensFromTheMenuByContentAndAsAFileGiven) {
    openScene();
    process();
    t->choose(MenuItem::SaveAs, t->folder / "work.vezozu");
    // The copy's extension contradicts its content on purpose. Open and openFiles can load it as a
    // project only if they look inside the file.
    fs::copy_file(t->folder / "work.vezozu", t->folder / "named-like-a.bmp");
    // The result picture is not recomputed in the other windows, so it has to come out of the
    // project file.
    const std::vector<Sample> dest = t->ws.DestImage;

    for (const auto& open : std::vector<std::function<void(WindowUnderTest&)>>{
             [&](WindowUnderTest& w) { w.choose(MenuItem::OpenProject, t->folder / "work.vezozu"); },
             [&](WindowUnderTest& w) { w.choose(MenuItem::Open, t->folder / "named-like-a.bmp"); },
             [&](WindowUnderTest& w) {
                 w.window.openFiles({QString::fromStdString((t->folder / "named-like-a.bmp").string())});
             }}) {
        // A new window for each way of opening, so a state left by the previous one cannot make
        // the checks pass.
        WindowUnderTest other;
        open(other);
        EXPECT_TRUE(other.prompts.errors.empty());
        EXPECT_EQ(other.ws.DestImage, dest);
        EXPECT_EQ(other.ws.settings.SourceLoaded, 1);
        // process() saved a count of 1 where a new window has 16, so seeing 1 in the field shows
        // that the controls were refreshed from the loaded settings.
        EXPECT_EQ(static_cast<QSpinBox*>(other.window.control(id::IterationLoop))->value(), 1);  // shown
        EXPECT_FALSE(other.window.isWindowModified());
        EXPECT_FALSE(other.window.projectFile().empty());
    }
}

// Tries the same damaged file twice: Cancel must stop before the file dialog, while Discard goes
// on to the load, whose failure must leave the current work as it was.
TEST_F(Project, OpeningAProjectOverChangedWorkAsksAndADamagedOneChangesNothing) {
    openScene();
    vz::test::WriteFileBytes(t->folder / "broken.vezozu", {'P', 'K', 3, 4, 0, 0});
    // A copy of the 320 * 200 = 64000 samples, not the pointer: frame(1) refers to the live
    // workspace, and comparing that with itself would prove nothing.
    const std::vector<Sample> source(t->ws.frame(1), t->ws.frame(1) + 320 * 200);
    t->prompts.saveChoices = {SaveChoice::Cancel};
    t->choose(MenuItem::OpenProject, t->folder / "broken.vezozu");
    EXPECT_EQ(t->prompts.saveQuestions, 1);
    EXPECT_EQ(t->prompts.dialogs.size(), 1u);  // no dialog after Cancel
    // The list is replaced, not added to, so the next question gets Discard.
    t->prompts.saveChoices = {SaveChoice::Discard};
    t->choose(MenuItem::OpenProject, t->folder / "broken.vezozu");
    ASSERT_EQ(t->prompts.errors.size(), 1u);
    EXPECT_TRUE(t->prompts.errors[0].second.contains("could not open")) << t->prompts.errors[0].second.toStdString();
    // Even after Discard the old picture stays, because a load that fails must not have touched
    // the workspace.
    EXPECT_EQ(std::vector<Sample>(t->ws.frame(1), t->ws.frame(1) + 320 * 200), source);
    // The path of the failed project must not be taken over either, or a later Save would write to
    // it unasked.
    EXPECT_TRUE(t->window.projectFile().empty());
}

TEST_F(Project, NewStartsAfreshAfterAskingAndKeepsTheLook) {
    openScene();
    process();
    t->choose(MenuItem::SaveAs, t->folder / "work.vezozu");
    // Exported so that there is a recorded export for New to forget; without it the checks on
    // exports.newest and Export Again below would hold from the start.
    t->choose(MenuItem::SaveC64VQFrame, t->folder / "screen.vqframe");
    static_cast<QPushButton*>(t->window.control(35))->click();  // "Clear 8x8 codebook": a change
    // Taken by value before New, to compare with what is left after the reset.
    const LookSettings look = t->ws.settings.look;
    t->prompts.saveChoices = {SaveChoice::Cancel};
    t->window.menuAction(MenuItem::New)->trigger();
    // After Cancel the picture is still loaded, so New asks first and resets afterwards.
    EXPECT_EQ(t->ws.settings.SourceLoaded, 1);
    t->prompts.saveChoices = {SaveChoice::Discard};
    t->window.menuAction(MenuItem::New)->trigger();
    // One question for each New, the cancelled and the accepted one; the steps before them asked
    // nothing.
    EXPECT_EQ(t->prompts.saveQuestions, 2);
    // A newly built workspace is the reference, so the test need not list the default values
    // itself.
    const Workspace fresh;
    EXPECT_EQ(t->ws.document(), fresh.document());
    EXPECT_EQ(t->ws.FrameStore, fresh.FrameStore);
    EXPECT_EQ(t->ws.settings.SourceLoaded, 0);
    EXPECT_EQ(t->ws.settings.look, look);
    EXPECT_FALSE(t->app.exports.newest);
    // The history is emptied too, so Undo cannot bring back parts of the discarded work.
    EXPECT_FALSE(t->app.history.canUndo());
    EXPECT_TRUE(t->window.projectFile().empty());
    EXPECT_TRUE(title().startsWith("Untitled"));
    EXPECT_FALSE(t->window.menuAction(MenuItem::ExportAgain)->isEnabled());
}

TEST_F(Project, ExportsAreRecordedAndRepeatedToTheirFile) {
    EXPECT_FALSE(t->window.menuAction(MenuItem::ExportAgain)->isEnabled());
    EXPECT_FALSE(t->window.menuAction(MenuItem::ExportAs)->isEnabled());
    openScene();
    process();
    t->choose(MenuItem::SaveC64Program, t->folder / "viewer.prg");
    t->choose(MenuItem::SaveC64VQFrame, t->folder / "screen.vqframe");
    // Two kinds were exported in turn: the newest is the later one, yet each kind keeps its own
    // file.
    ASSERT_EQ(t->app.exports.newest, ExportKind::C64VQFrame);
    EXPECT_EQ(t->app.exports.file(ExportKind::C64Program), t->folder / "viewer.prg");
    EXPECT_EQ(t->app.exports.file(ExportKind::C64VQFrame), t->folder / "screen.vqframe");
    ASSERT_TRUE(t->window.menuAction(MenuItem::ExportAgain)->isEnabled());

    // Export Again: the newest export, to its file, without a dialog.
    const auto written = vz::test::ReadFileBytes(t->folder / "screen.vqframe");
    // With the file gone, finding the same bytes again shows that Export Again really wrote it.
    fs::remove(t->folder / "screen.vqframe");
    // The number so far, so that the checks below count from here: no more for Export Again, one
    // more for Export As.
    const std::size_t dialogs = t->prompts.dialogs.size();
    t->window.menuAction(MenuItem::ExportAgain)->trigger();
    EXPECT_EQ(t->prompts.dialogs.size(), dialogs);
    EXPECT_EQ(vz::test::ReadFileBytes(t->folder / "screen.vqframe"), written);

    // Export As: the same export's dialog, suggesting the file it went to.
    t->choose(MenuItem::ExportAs, t->folder / "other.vqframe");
    ASSERT_EQ(t->prompts.dialogs.size(), dialogs + 1);
    EXPECT_EQ(t->prompts.dialogs.back().title, "Select file to save");
    EXPECT_EQ(t->prompts.dialogs.back().suggestedName, "screen.vqframe");
    EXPECT_EQ(vz::test::ReadFileBytes(t->folder / "other.vqframe"), written);
    // Export As also moves the record: from now on Export Again writes other.vqframe, no longer
    // screen.vqframe.
    EXPECT_EQ(t->app.exports.file(ExportKind::C64VQFrame), t->folder / "other.vqframe");

    // The exports go with the project and come back with it.
    t->choose(MenuItem::SaveAs, t->folder / "work.vezozu");
    WindowUnderTest other;
    other.choose(MenuItem::OpenProject, t->folder / "work.vezozu");
    EXPECT_EQ(other.app.exports, t->app.exports);
    // Removed again so that the second window has to write it. Equal bytes mean that both the
    // recorded path and the data behind the export came back from the project.
    fs::remove(t->folder / "other.vqframe");
    other.window.menuAction(MenuItem::ExportAgain)->trigger();
    EXPECT_EQ(vz::test::ReadFileBytes(t->folder / "other.vqframe"), written);
}

}  // namespace
}  // namespace vz::shell::testing
