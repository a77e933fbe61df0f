// A long Process runs on a worker while the window answers: its menus open,
// a close request is asked about at once, Escape stops it, and a stopped
// Process leaves the Workspace exactly as it was. The Process trains 255
// frames over 63 passes, far longer than the steps below take to happen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "app/controls.h"
#include "window_fixture.h"
#include "workspace_snapshot.h"

namespace vz::shell::testing {
namespace {

class LongWork : public ::testing::Test {
protected:
    std::unique_ptr<WindowUnderTest> t = std::make_unique<WindowUnderTest>();

    void SetUp() override {
        for (int f = 1; f <= kFrameSlots; ++f) {
            Sample* s = t->ws.frame(f);
            for (int i = 0; i < kFrameSamples; ++i) s[i] = Sample((i * (f % 7 + 2) + (i / 320) * f) % 251);
        }
        t->ws.settings.SourceLoaded = 1;
        t->app.views.RefreshFromSource();
        static_cast<QSpinBox*>(t->window.control(id::IterationLoop))->setValue(63);
        static_cast<QSpinBox*>(t->window.control(id::AmountOfFrames))->setValue(255);
        t->app.history.clear();  // the two settings steps
        t->app.history.markSaved();
        t->window.refreshControlStates();
    }

    // Runs `during` once, on the window's thread, as soon as the Process has
    // reported its first training pass; then runs the Process to its end.
    void processWith(std::function<void()> during) {
        auto* poll = new QTimer(&t->window);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, during] {
            if (!t->window.busy() || !t->window.workProgress()->format().contains("iteration")) return;
            poll->stop();
            during();
        });
        poll->start(5);
        static_cast<QPushButton*>(t->window.control(id::Process))->click();
        poll->stop();
    }
};

TEST_F(LongWork, EscapeStopsItAndPutsTheWorkspaceBack) {
    const hardening::WorkspaceSnapshot before(t->ws);
    bool answered = false;
    processWith([&] {
        // What the window shows and allows while it runs.
        EXPECT_TRUE(t->window.workProgress()->isVisible());
        EXPECT_TRUE(t->window.cancelButton()->isVisible());
        EXPECT_FALSE(t->window.control(id::IterationLoop)->isEnabled());
        EXPECT_FALSE(t->window.undoAction()->isEnabled());
        EXPECT_FALSE(t->window.menuAction(MenuItem::OpenBitmap)->isEnabled());
        EXPECT_TRUE(t->window.menuAction(MenuItem::Exit)->isEnabled());
        EXPECT_TRUE(t->window.aboutAction()->isEnabled());
        QTest::keyClick(&t->window, Qt::Key_Escape);
        answered = true;
    });
    ASSERT_TRUE(answered);
    EXPECT_FALSE(t->window.busy());
    EXPECT_EQ(before.differencesFrom(t->ws), "");
    EXPECT_FALSE(t->app.history.canUndo());
    EXPECT_FALSE(t->app.history.modified());
    EXPECT_TRUE(t->window.statusText().contains("stopped")) << t->window.statusText().toStdString();
    EXPECT_TRUE(t->prompts.errors.empty());
    EXPECT_FALSE(t->window.workProgress()->isVisible());
    EXPECT_TRUE(t->window.control(id::IterationLoop)->isEnabled());
    EXPECT_TRUE(t->window.menuAction(MenuItem::OpenBitmap)->isEnabled());
}

TEST_F(LongWork, TheCancelButtonStopsIt) {
    const hardening::WorkspaceSnapshot before(t->ws);
    processWith([&] { t->window.cancelButton()->click(); });
    EXPECT_EQ(before.differencesFrom(t->ws), "");
    EXPECT_TRUE(t->window.statusText().contains("stopped"));
}

TEST_F(LongWork, ACloseRequestIsAskedAtOnceAndDiscardStopsAndCloses) {
    const hardening::WorkspaceSnapshot before(t->ws);
    bool askedWhileBusy = false;
    processWith([&] {
        t->prompts.saveChoices.push_back(SaveChoice::Discard);
        t->window.close();
        askedWhileBusy = t->prompts.saveQuestions == 1 && t->window.busy();
    });
    EXPECT_TRUE(askedWhileBusy);
    QTest::qWait(0);  // the close follows the command's end
    QTRY_VERIFY(!t->window.isVisible());
    EXPECT_EQ(t->prompts.saveQuestions, 1);  // not asked again
    EXPECT_EQ(before.differencesFrom(t->ws), "");
}

TEST_F(LongWork, ACloseRequestAnsweredCancelLetsItFinish) {
    processWith([&] {
        t->prompts.saveChoices.push_back(SaveChoice::Cancel);
        t->window.close();
    });
    QTest::qWait(0);
    EXPECT_TRUE(t->window.isVisible());
    EXPECT_EQ(t->app.history.undoName(), "Process");
    EXPECT_TRUE(t->window.statusText().startsWith("Process:")) << t->window.statusText().toStdString();
}

}  // namespace
}  // namespace vz::shell::testing
