// Runs the window tests inside a QApplication on the offscreen platform, so
// no display is needed.
#include <gtest/gtest.h>

#include <QApplication>

#include "temp_folder.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder Qt makes a fixed one in the shared temporary
    // folder and leaves it there; this run gets its own, removed at the end.
    const vz::test::TempFolder runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtime.path().c_str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
