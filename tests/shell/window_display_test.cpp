// The window's Display: a notice (how many video frames an import read) is
// shown as the progress bar's text until the bar moves again.
#include <gtest/gtest.h>

#include <QProgressBar>

#include "shell/window_display.h"

namespace vz::shell::testing {
namespace {

TEST(WindowDisplay, NoticeShowsOnTheProgressBarUntilItMoves) {
    QProgressBar bar;
    bar.setRange(0, 256);
    bar.setTextVisible(false);
    WindowDisplay display;
    display.attachProgressBar(&bar);

    display.progressChanged(0);
    display.notice("read 4 frames from clip.avi (10 asked for; training and the animation use the 4 read)");
    EXPECT_TRUE(bar.isTextVisible());
    EXPECT_EQ(bar.text(), QStringLiteral("read 4 frames from clip.avi (10 asked for; training and the animation use the 4 read)"));
    EXPECT_EQ(bar.toolTip(), bar.text());

    display.progressChanged(0);  // still at rest: the notice stays
    EXPECT_TRUE(bar.isTextVisible());
    display.progressChanged(32);  // the next long command starts
    EXPECT_FALSE(bar.isTextVisible());
    EXPECT_TRUE(bar.toolTip().isEmpty());
    EXPECT_EQ(bar.value(), 32);
}

TEST(WindowDisplay, NoticeWithoutAProgressBarIsDropped) {
    WindowDisplay display;
    display.notice("read 1 frame from clip.avi");  // nothing to show it on; no crash
    SUCCEED();
}

}  // namespace
}  // namespace vz::shell::testing
