// The window's Display: a status message (how many video frames an import
// read) is shown on the status bar and kept for the command's summary.
#include <gtest/gtest.h>

#include <QStatusBar>

#include "shell/progress_text.h"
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

struct ProgressCase {
    WorkStep step;
    int value;
    qint64 elapsedMs;
    const char* text;
};

TEST(WindowDisplay, ProgressTextNamesTheStepsAndGuessesTheTimeLeft) {
    const ProgressCase cases[] = {
        {{7, 16, 120, 255}, 128, 4000, "iteration 7 of 16, frame 120 of 255, 4 s left"},
        {{3, 16, 0, 0}, 32, 1000, "iteration 3 of 16, 7 s left"},
        {{0, 0, 5, 60}, 20, 300, "frame 5 of 60"},            // too soon for a guess
        {{0, 0, 5, 60}, 5, 5000, "frame 5 of 60"},            // too little done for one
        {{1, 4, 0, 0}, 0, 9000, "iteration 1 of 4"},          // nothing done yet
        {{}, 256, 9000, "working"},                           // all done, nothing named
        {{2, 2, 0, 0}, 200, 1000, "iteration 2 of 2, 1 s left"},  // a part of a second rounds up
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(ProgressText(c.step, c.value, 256, c.elapsedMs).toStdString(), c.text) << c.text;
}

}  // namespace
}  // namespace vz::shell::testing
