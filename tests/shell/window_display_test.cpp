// The window's Display: a status message (how many video frames an import
// read) is shown on the status bar and kept for the command's summary.
#include <gtest/gtest.h>

#include <QStatusBar>

#include "shell/window_display.h"

namespace vz::shell::testing {
namespace {

TEST(WindowDisplay, StatusMessageShowsOnTheStatusBar) {
    QStatusBar bar;
    WindowDisplay display;
    display.attachStatusBar(&bar);

    const std::string line = "read 4 frames from clip.avi (10 asked for; training and the animation use the 4 read)";
    display.statusMessage(line);
    EXPECT_EQ(bar.currentMessage(), QString::fromStdString(line));
    EXPECT_EQ(display.takeStatusMessages(), std::vector<std::string>{line});
    EXPECT_TRUE(display.takeStatusMessages().empty());
}

TEST(WindowDisplay, StatusMessageWithoutAStatusBarIsKept) {
    WindowDisplay display;
    display.statusMessage("read 1 frame from clip.avi");  // nothing to show it on; no crash
    EXPECT_EQ(display.takeStatusMessages(), std::vector<std::string>{"read 1 frame from clip.avi"});
}

}  // namespace
}  // namespace vz::shell::testing
