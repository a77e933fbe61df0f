// Every control and Look change is an undo step of its own (steps of one spin
// field in a row are one), undoing it shows the old value in its control, and
// the look is kept between runs.
#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

#include "app/commands/process.h"
#include "app/look_controls.h"
#include "window_fixture.h"
#include "workspace_snapshot.h"

namespace vz::shell::testing {
namespace {

// Looks one level deep through the menu bar and returns the first entry with this label. The '&'
// that marks a shortcut letter is removed, so "&Best Look" matches "Best Look"; without a match
// the result is null.
QAction* LookItem(MainWindow& w, const QString& label) {
    for (QAction* m : w.menuBar()->actions())
        if (m->menu())
            for (QAction* a : m->menu()->actions())
                if (a->text().remove('&') == label) return a;
    return nullptr;
}

class SettingsUndo : public ::testing::Test {
protected:
    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();
    void SetUp() override {
        // Row 0 starts with 0 and row 1 (i = 320) with (2240 + 3) % 256 = 195. Written straight
        // into the frame, the picture leaves no undo step, so the tests count from zero.
        for (int i = 0; i < kFrameSamples; ++i) t->ws.frame(1)[i] = Sample((i * 7 + i / 320 * 3) % 256);
        t->ws.settings.SourceLoaded = 1;
        // Writing the samples directly bypasses the usual opening, so the views and the controls
        // have to be refreshed by hand, after SourceLoaded is set.
        t->app.views.RefreshFromSource();
        t->window.refreshControlStates();
    }
    QSpinBox* spin(int id) { return static_cast<QSpinBox*>(t->window.control(id)); }
};

TEST_F(SettingsUndo, EachControlChangeIsAStepAndUndoShowsTheOldValue) {
    auto* hires = static_cast<QCheckBox*>(t->window.control(id::HiresC64));
    auto* block = static_cast<QComboBox*>(t->window.control(id::BlockMode));
    // Taken before the first change; after three undos the workspace is compared with it.
    const hardening::WorkspaceSnapshot start(t->ws);
    hires->click();
    block->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user, so
    // the signal is sent by hand.
    emit block->activated(1);
    spin(id::DitherStrength)->setValue(3);
    EXPECT_EQ(t->app.history.undoSteps(), 3);
    EXPECT_EQ(t->app.history.undoName(), "Dither Strength");

    t->window.undoAction()->trigger();
    // Undo has to restore both the setting and the field that shows it.
    EXPECT_EQ(spin(id::DitherStrength)->value(), 2);
    EXPECT_EQ(t->ws.settings.DitherStrength, 2);
    t->window.undoAction()->trigger();
    EXPECT_EQ(block->currentIndex(), 0);
    t->window.undoAction()->trigger();
    EXPECT_FALSE(hires->isChecked());
    // An empty text means that no difference was found.
    EXPECT_EQ(start.differencesFrom(t->ws), "");  // pictures redrawn as they were

    // One redo brings back the first change alone, as the undos ran back to the start.
    t->window.redoAction()->trigger();
    EXPECT_TRUE(hires->isChecked());
    EXPECT_EQ(t->ws.settings.HiresMode, 1);
}

TEST_F(SettingsUndo, StepsOfOneSpinFieldInARowAreOne) {
    // Three values in a row in one field make one step, whose old value is the 16 from before 17.
    for (int v : {17, 18, 19}) spin(id::IterationLoop)->setValue(v);
    spin(id::CodebookAmount)->setValue(100);
    spin(id::IterationLoop)->setValue(5);  // after another field: a step of its own
    // The steps are 16 to 19, 256 to 100 and 19 to 5. Two undos therefore show 19 and 256, and the
    // third goes to 16, not to 18.
    EXPECT_EQ(t->app.history.undoSteps(), 3);
    t->window.undoAction()->trigger();
    t->window.undoAction()->trigger();
    EXPECT_EQ(spin(id::IterationLoop)->value(), 19);
    EXPECT_EQ(spin(id::CodebookAmount)->value(), 256);
    t->window.undoAction()->trigger();
    EXPECT_EQ(spin(id::IterationLoop)->value(), 16);
    EXPECT_EQ(t->ws.settings.IterationCount, 16);
}

TEST_F(SettingsUndo, ALookChangeIsUndoneBeforeTheProcessBeforeIt) {
    static_cast<QPushButton*>(t->window.control(id::Process))->click();
    ASSERT_EQ(t->app.history.undoName(), "Process");
    // Taken after Process, so the comparison below shows that undoing the look leaves the
    // processed result alone.
    const hardening::WorkspaceSnapshot processed(t->ws);
    QAction* best = LookItem(t->window, "Best Look");
    ASSERT_NE(best, nullptr);
    best->trigger();
    EXPECT_EQ(t->app.history.undoName(), "Look Change");
    t->window.undoAction()->trigger();
    EXPECT_TRUE(t->ws.settings.look == LookSettings{});
    EXPECT_EQ(processed.differencesFrom(t->ws), "");
    EXPECT_EQ(t->app.history.undoName(), "Process");
}

TEST_F(SettingsUndo, TheLookIsKeptBetweenRuns) {
    LookItem(t->window, "Best Look")->trigger();
    const LookSettings chosen = t->ws.settings.look;
    // If the chosen look were the default one, the second window would match it without having
    // read anything.
    ASSERT_FALSE(chosen == LookSettings{});
    // A second window on the same remembered settings starts with it.
    Workspace ws;
    WindowDisplay display;
    Application app{ws, display};
    ScriptedPrompts prompts;
    // Has its own workspace and shares only the stored settings, so the look can come from nowhere
    // else; it must be in place once the constructor is done.
    MainWindow again{app, display, prompts, &t->settings};
    EXPECT_TRUE(ws.settings.look == chosen);

    // A stored value out of range is the classic look.
    t->settings.setValue("look/dither", 99);
    // A new workspace again, because ws already holds the chosen look. One bad value is enough:
    // the whole look must equal the default.
    Workspace ws2;
    Application app2{ws2, display};
    MainWindow third{app2, display, prompts, &t->settings};
    EXPECT_TRUE(ws2.settings.look == LookSettings{});
}

}  // namespace
}  // namespace vz::shell::testing
