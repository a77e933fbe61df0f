// The window program: start-up, the event loop, shutdown.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QSettings>
#include <QStringList>

#include "app/application.h"
#include "app/version.h"
#include "shell/banner.h"
#include "shell/main_window.h"
#include "shell/qt_user_prompts.h"
#include "shell/startup.h"
#include "shell/window_display.h"
#include "workspace/workspace.h"

namespace {

constexpr const char* kUsage =
    "Usage: vezozu [FILE...]\n"
    "The VE Zozu window. Each FILE opens at start-up as \"Open Bitmap\" (a picture)\n"
    "or \"Open AVI\" (a video) would, judged by its content.\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
    // A save to a FIFO or socket whose reader has gone fails with EPIPE and
    // says so, instead of closing the window and the work in it.
    std::signal(SIGPIPE, SIG_IGN);
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vezozu %.*s\n", int(vz::kVersion.size()), vz::kVersion.data());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vezozu"));
    QApplication::setOrganizationName(QStringLiteral("vezozu"));
    QApplication::setApplicationVersion(QString::fromUtf8(vz::kVersion.data(), qsizetype(vz::kVersion.size())));
    QApplication::setDesktopFileName(QStringLiteral("org.vezozu.VeZozu"));

    const std::unique_ptr<vz::Workspace> ws = vz::shell::CreateWorkspace(std::cerr);
    if (!ws) return 1;
    if (vz::Status s = vz::shell::LoadBanner(ws->picture(vz::PictureId::Banner)); !s)
        std::fprintf(stderr, "vezozu: banner picture not decoded: %s\n", s.message.c_str());

    vz::shell::WindowDisplay display;
    vz::Application app(*ws, display);
    app.randomSeed = vz::shell::FreshRandomSeed();

    QSettings settings;  // recent files and last folders
    vz::shell::QtUserPrompts prompts;
    vz::shell::MainWindow window(app, display, prompts, &settings);
    prompts.setParent(&window);
    app.showFirstDisplay();
    window.show();
    // "--" ends the options: everything after it is a file.
    QStringList files = QApplication::arguments().mid(1);
    files.removeOne(QStringLiteral("--"));
    window.openFiles(files);
    return QApplication::exec();
}
