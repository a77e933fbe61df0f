// Runs the window tests inside a QApplication on the offscreen platform, so
// no display is needed. Its screen is 1280x1024, a common desktop, so the
// window opens at its full size (the default offscreen screen is smaller).
#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>

#include "temp_folder.h"

int main(int argc, char** argv) {
    const vz::test::TempFolder folder;
    // Without a runtime folder Qt makes a fixed one in the shared temporary
    // folder and leaves it there; this run gets its own, removed at the end.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", folder.path().c_str());
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const std::filesystem::path config = folder / "screen.json";
        std::ofstream(config) << R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config.string()));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
