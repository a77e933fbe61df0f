// The window program: start-up, the event loop, shutdown.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

#include <QApplication>

#include "app/application.h"
#include "shell/banner.h"
#include "shell/main_window.h"
#include "shell/qt_user_prompts.h"
#include "shell/startup.h"
#include "shell/window_display.h"
#include "workspace/workspace.h"

int main(int argc, char** argv) {
    // A save to a FIFO or socket whose reader has gone fails with EPIPE and
    // says so, instead of closing the window and the work in it.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication qapp(argc, argv);

    const std::unique_ptr<vz::Workspace> ws = vz::shell::CreateWorkspace(std::cerr);
    if (!ws) return 1;
    if (vz::Status s = vz::shell::LoadBanner(ws->picture(vz::PictureId::Banner)); !s)
        std::fprintf(stderr, "vezozu: banner picture not decoded: %s\n", s.message.c_str());

    vz::shell::WindowDisplay display;
    vz::Application app(*ws, display);
    app.randomSeed = vz::shell::FreshRandomSeed();

    vz::shell::QtUserPrompts prompts;
    vz::shell::MainWindow window(app, display, prompts);
    prompts.setParent(&window);
    app.showFirstDisplay();
    window.show();
    return QApplication::exec();
}
