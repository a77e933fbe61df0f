// Keys: every item of every menu has an Alt+letter, none twice in one menu;
// so do the close prompt's buttons; Process is in a menu with F5 and Ctrl+R.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>

#include "shell/mnemonics.h"
#include "shell/qt_user_prompts.h"
#include "window_fixture.h"

namespace vz::shell::testing {
namespace {

// Fails naming the menu and item for a missing or repeated mnemonic.
void ExpectMnemonics(const QString& where, const QList<QAction*>& actions) {
    std::set<QChar> seen;
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        const QChar m = MnemonicOf(a->text());
        EXPECT_FALSE(m.isNull()) << where.toStdString() << ": " << a->text().toStdString();
        if (m.isNull()) continue;
        EXPECT_TRUE(seen.insert(m).second) << where.toStdString() << ": " << a->text().toStdString() << " repeats &"
                                           << QString(m).toStdString();
        if (a->menu()) {
            emit a->menu()->aboutToShow();  // "Open Recent" is filled as it opens
            ExpectMnemonics(where + " > " + a->text(), a->menu()->actions());
        }
    }
}

TEST(Keys, EveryMenuItemHasAnAltLetterOfItsOwn) {
    auto t = std::make_unique<WindowUnderTest>();
    ExpectMnemonics("menu bar", t->window.menuBar()->actions());
    // Undo and Redo keep theirs when they name the step.
    static_cast<QSpinBox*>(t->window.control(id::IterationLoop))->setValue(5);
    EXPECT_EQ(t->window.undoAction()->text(), "&Undo Iteration loop");
    ExpectMnemonics("menu bar after a step", t->window.menuBar()->actions());
}

TEST(Keys, OpenRecentWithFilesHasAltKeysToo) {
    auto t = std::make_unique<WindowUnderTest>();
    t->settings.setValue("recentFiles", QStringList{"/a/one.bmp", "/b/two.png"});
    emit t->window.recentMenu()->aboutToShow();
    ExpectMnemonics("Open Recent", t->window.recentMenu()->actions());
}

TEST(Keys, TheClosePromptsButtonsHaveAltLetters) {
    const std::unique_ptr<QMessageBox> box = SaveChangesBox(nullptr);
    std::set<QChar> seen;
    for (QAbstractButton* b : box->buttons()) {
        const QChar m = MnemonicOf(b->text());
        EXPECT_FALSE(m.isNull()) << b->text().toStdString();
        EXPECT_TRUE(seen.insert(m).second) << b->text().toStdString();
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Keys, ProcessIsInAMenuWithF5AndCtrlR) {
    auto t = std::make_unique<WindowUnderTest>();
    const QList<QKeySequence> keys = t->window.processAction()->shortcuts();
    EXPECT_TRUE(keys.contains(QKeySequence(Qt::Key_F5)));
    EXPECT_TRUE(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_R)));
    bool inMenu = false;
    for (QAction* m : t->window.menuBar()->actions())
        if (m->menu() && m->menu()->actions().contains(t->window.processAction())) inMenu = true;
    EXPECT_TRUE(inMenu);
    // Nothing loaded: it says what to do first, as the button does.
    t->window.processAction()->trigger();
    ASSERT_EQ(t->prompts.messages.size(), 1u);
    EXPECT_EQ(t->prompts.messages[0].first, "Process");
}

TEST(Keys, MnemonicOfReadsTheMarkedLetter) {
    EXPECT_EQ(MnemonicOf("&Open"), QChar('o'));
    EXPECT_EQ(MnemonicOf("Save &As"), QChar('a'));
    EXPECT_TRUE(MnemonicOf("Fish && Chips").isNull());
    EXPECT_EQ(MnemonicOf("Fish && &Chips"), QChar('c'));
    EXPECT_TRUE(MnemonicOf("Plain").isNull());
    EXPECT_EQ(PlainText("Fit: Contain (&2)"), "Fit: Contain");
    EXPECT_EQ(PlainText("Fish && &Chips"), "Fish & Chips");
}

}  // namespace
}  // namespace vz::shell::testing
