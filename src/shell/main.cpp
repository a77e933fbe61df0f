// The window program: start-up, the event loop, shutdown.
#include <cstdio>
#include <memory>
#include <new>
#include <random>

#include <QApplication>

#include "app/application.h"
#include "shell/banner.h"
#include "shell/main_window.h"
#include "shell/qt_user_prompts.h"
#include "shell/window_display.h"
#include "workspace/workspace.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);

    std::unique_ptr<vz::Workspace> ws;
    try {
        ws = std::make_unique<vz::Workspace>();
    } catch (const std::bad_alloc&) {
        std::fputs("vezozu: not enough memory for the workspace (about 270 MB are needed)\n", stderr);
        return 1;
    }
    if (vz::Status s = vz::shell::LoadBanner(ws->picture(vz::PictureId::Banner)); !s)
        std::fprintf(stderr, "vezozu: banner picture not decoded: %s\n", s.message.c_str());

    vz::shell::WindowDisplay display;
    vz::Application app(*ws, display);
    std::random_device entropy;  // "Random from Image(s)" differs from run to run
    app.randomSeed = (std::uint64_t(entropy()) << 32) | entropy();

    vz::shell::QtUserPrompts prompts;
    vz::shell::MainWindow window(app, display, prompts);
    prompts.setParent(&window);
    app.showFirstDisplay();
    window.show();
    return QApplication::exec();
}
