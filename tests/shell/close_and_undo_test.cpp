// Work is never lost silently: closing a changed window asks first, and every
// command that changes frames or codebooks can be undone from the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QStatusBar>

#include "app/controls.h"
#include "file_bytes.h"
#include "picture_writers.h"
#include "window_fixture.h"
#include "workspace_snapshot.h"

namespace vz::shell::testing {
namespace {

// Each pixel follows from its place and `shift`, so two shifts give two different pictures: at (0,
// 0) shift 0 gives black and shift 77 gives red 77, green 0, blue 77.
Picture Scene(int shift) {
    Picture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p.setPixel(x, y, rgbColour((x + shift) % 256, (y * 3) % 256, ((x ^ y) + shift) % 256));
    return p;
}

class Closing : public ::testing::Test {
protected:
    // `t` is declared further down but has a default initialiser, which runs before this body, so
    // the window and its folder exist by now.
    Closing() { vz::test::WriteFileBytes(t->folder / "scene.bmp", vz::test::MakeBmp24(Scene(0))); }
    void openScene() { t->choose(MenuItem::OpenBitmap, t->folder / "scene.bmp"); }
    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();
};

TEST_F(Closing, AnUnchangedWindowClosesWithoutAsking) {
    EXPECT_TRUE(t->window.close());
    EXPECT_EQ(t->prompts.saveQuestions, 0);
}

TEST_F(Closing, CancelKeepsTheWindowAndItsWork) {
    openScene();
    t->prompts.saveChoices = {SaveChoice::Cancel};
    t->choose(MenuItem::Exit);
    EXPECT_EQ(t->prompts.saveQuestions, 1);
    EXPECT_TRUE(t->window.isVisible());
    EXPECT_EQ(t->ws.settings.SourceLoaded, 1);
    // The close box asks the same.
    t->prompts.saveChoices = {SaveChoice::Cancel};
    // close() returns false when the window refuses to close. `saveQuestions` keeps counting over
    // the whole test, hence 2 below.
    EXPECT_FALSE(t->window.close());
    EXPECT_EQ(t->prompts.saveQuestions, 2);
}

TEST_F(Closing, DiscardCloses) {
    openScene();
    t->prompts.saveChoices = {SaveChoice::Discard};
    EXPECT_TRUE(t->window.close());
    EXPECT_EQ(t->prompts.saveQuestions, 1);
}

TEST_F(Closing, SaveWritesTheProjectFirstAndClosesOnlyWhenItWasWritten) {
    openScene();
    // Opening the scene may have been recorded too; clearing the list leaves only the save dialog
    // for the count below.
    t->prompts.dialogs.clear();
    // The save dialog is cancelled: the window stays.
    t->prompts.saveChoices = {SaveChoice::Save};
    // No file name is queued in `answers`, which stands for a cancelled dialog.
    EXPECT_FALSE(t->window.close());
    ASSERT_EQ(t->prompts.dialogs.size(), 1u);
    EXPECT_EQ(t->prompts.dialogs[0].title, "Save Project As");
    // A save that fails keeps it too.
    t->prompts.saveChoices = {SaveChoice::Save};
    // The folder does not exist, so the write has to fail. The one error expected below comes from
    // here, as the cancelled dialog reports none.
    t->prompts.answers = {std::filesystem::path("/nonexistent-dir/out.vezozu")};
    EXPECT_FALSE(t->window.close());
    EXPECT_EQ(t->prompts.errors.size(), 1u);
    // A good save closes, and nothing more is asked.
    t->prompts.saveChoices = {SaveChoice::Save};
    // The name is given without an extension; the file is expected with .vezozu added.
    t->prompts.answers = {t->folder / "work"};
    EXPECT_TRUE(t->window.close());
    EXPECT_TRUE(std::filesystem::exists(t->folder / "work.vezozu"));
    EXPECT_EQ(t->prompts.saveQuestions, 3);
}

TEST_F(Closing, OnlySavingTheProjectCountsUntilTheNextChange) {
    openScene();
    // An export keeps the work unsaved.
    t->choose(MenuItem::SaveC64VQFrame, t->folder / "screen.vqframe");
    t->prompts.saveChoices = {SaveChoice::Cancel};
    EXPECT_FALSE(t->window.close());
    EXPECT_EQ(t->prompts.saveQuestions, 1);
    t->choose(MenuItem::SaveAs, t->folder / "work.vezozu");
    EXPECT_TRUE(t->window.close());
    EXPECT_EQ(t->prompts.saveQuestions, 1);
    // Closing has only hidden the window, and the object is still there, so it can be shown again
    // to go on with the same work.
    t->window.show();
    // One iteration keeps "Process" short and is enough to change the work, which brings the
    // question back.
    SetIterationLoop(t->app, 1);
    static_cast<QPushButton*>(t->window.control(7))->click();  // "Process"
    t->prompts.saveChoices = {SaveChoice::Cancel};
    EXPECT_FALSE(t->window.close());
    EXPECT_EQ(t->prompts.saveQuestions, 2);
}

// Each command through the window, then Ctrl+Z and Ctrl+Shift+Z.
struct WindowEdit {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(WindowUnderTest&)> run;
};

// A key press as the user gives it: shortcuts reach the active window only.
void Press(WindowUnderTest& t, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    t.window.activateWindow();
    // ASSERT leaves only this function: without an active window no key is sent and the caller
    // goes on to its own checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.window));
    QTest::keyClick(&t.window, key, modifiers);
}

void Click(WindowUnderTest& t, int id) { static_cast<QPushButton*>(t.window.control(id))->click(); }

// The numbers are control ids, as listed in controls_test.cpp. PickBlock clicks in the source
// view, whose corner lies at (20, 90), so it hits picture pixel (100, 60).
const WindowEdit kWindowEdits[] = {
    {"OpenBitmap", [](auto& t) { t.choose(MenuItem::OpenBitmap, t.folder / "other.bmp"); }},
    {"OpenCodebook8x8", [](auto& t) { t.choose(MenuItem::OpenCodebook8x8, t.folder / "codebook.bmp"); }},
    {"Process", [](auto& t) { Click(t, 7); }},
    {"ClearCodebook16x16", [](auto& t) { Click(t, 36); }},
    {"DestToSource", [](auto& t) { Click(t, 51); }},
    {"C64DestToSource", [](auto& t) { Click(t, 52); }},
    {"PickBlock", [](auto& t) { t.clickAt(20 + 100, 90 + 60); }},
};

class WindowUndo : public ::testing::TestWithParam<WindowEdit> {};

// The snapshot describes the differences as text; an empty text means equal, and otherwise the
// failure shows what differs.
void ExpectSame(const Workspace& now, const Workspace& expected) {
    EXPECT_EQ(hardening::WorkspaceSnapshot(expected).differencesFrom(now), "");
}

TEST_P(WindowUndo, CtrlZPutsTheWorkspaceBackAndCtrlShiftZRedoes) {
    auto t = std::make_unique<WindowUnderTest>();
    vz::test::WriteFileBytes(t->folder / "scene.bmp", vz::test::MakeBmp24(Scene(0)));
    vz::test::WriteFileBytes(t->folder / "other.bmp", vz::test::MakeBmp24(Scene(77)));
    vz::test::WriteFileBytes(t->folder / "codebook.bmp", vz::test::MakeBmp24([] {
                                 Picture p = Scene(5);
                                 Picture c(128, 128);
                                 c.drawAtOrigin(p);
                                 return c;
                             }()));
    t->choose(MenuItem::OpenBitmap, t->folder / "scene.bmp");
    SetIterationLoop(t->app, 1);
    t->ws.codebook(BlockKind::Block16x16)[0] = 200;  // something to clear
    // Drops the step made by opening the scene, so that the one undo below can only belong to the
    // command under test. The history is changed directly here, so the window has to be told to
    // refresh its actions.
    t->app.history.clear();
    t->window.refreshControlStates();
    EXPECT_FALSE(t->window.undoAction()->isEnabled());

    // Settings the command may read are set first; they are no undo step.
    const auto before = std::make_unique<Workspace>(t->ws);
    GetParam().run(*t);
    const auto after = std::make_unique<Workspace>(t->ws);
    ASSERT_TRUE(t->window.undoAction()->isEnabled());
    EXPECT_FALSE(t->window.redoAction()->isEnabled());

    Press(*t, Qt::Key_Z, Qt::ControlModifier);
    ExpectSame(t->ws, *before);
    EXPECT_TRUE(t->window.statusText().startsWith("Undid ")) << t->window.statusText().toStdString();
    EXPECT_TRUE(t->window.redoAction()->isEnabled());

    Press(*t, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ExpectSame(t->ws, *after);
    EXPECT_TRUE(t->window.statusText().startsWith("Redid ")) << t->window.statusText().toStdString();
    EXPECT_TRUE(t->prompts.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, WindowUndo, ::testing::ValuesIn(kWindowEdits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowUndoMenu, NamesTheStepAndSaysWhenThereIsNothingLeft) {
    auto t = std::make_unique<WindowUnderTest>();
    EXPECT_EQ(t->window.undoAction()->text(), "&Undo");
    static_cast<QPushButton*>(t->window.control(51))->click();  // changes nothing on a black start
    static_cast<QPushButton*>(t->window.control(35))->click();  // nor does clearing a black codebook
    EXPECT_FALSE(t->window.undoAction()->isEnabled());
    t->window.undoAction()->trigger();
    EXPECT_TRUE(t->window.statusText().isEmpty() || !t->window.statusText().startsWith("Undid"));
    // Written past the history: it gives the clear command something to change but is no step
    // itself, so undo must bring back this 9.
    t->ws.codebook(BlockKind::Char8x8)[0] = 9;
    t->window.refreshControlStates();
    static_cast<QPushButton*>(t->window.control(35))->click();
    EXPECT_EQ(t->window.undoAction()->text(), "&Undo Clear Codebook");
    Press(*t, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t->ws.codebook(BlockKind::Char8x8)[0], 9);
    EXPECT_EQ(t->window.redoAction()->text(), "&Redo Clear Codebook");
    // With its only step undone, the action falls back to the plain text.
    EXPECT_EQ(t->window.undoAction()->text(), "&Undo");
}

}  // namespace
}  // namespace vz::shell::testing
