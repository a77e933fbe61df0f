// The window program: start-up, the event loop, shutdown.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QSettings>
#include <QStringList>

#include "app/application.h"
#include "app/version.h"
#include "cli/cli_run.h"
#include "shell/banner.h"
#include "shell/main_window.h"
#include "shell/qt_user_prompts.h"
#include "shell/startup.h"
#include "shell/window_arguments.h"
#include "shell/window_display.h"
#include "workspace/workspace.h"

namespace {

// Printed directly before the setting options' own help, so the list of options has to stay at the
// end of this text.
constexpr const char* kUsage =
    "Usage: vezozu [OPTION...] [--] [FILE...]\n"
    "The VE Zozu window. Each FILE opens at start-up as \"Open Project\" (a project),\n"
    "\"Open Bitmap\" (a picture) or \"Open AVI\" (a video) would, judged by its content,\n"
    "into consecutive frames from the \"Source Image frame\".\n"
    "The setting options of vezozu-cli set the controls and the look first, with\n"
    "the same names and values; only those given change what the window starts\n"
    "with (the look chosen last, the defaults). vezozu-cli's loads, saves and\n"
    "--process are refused: the window opens the files named and exports from\n"
    "File > Export.\n"
    "\n"
    "Options:\n"
    "  --help                          show this text\n"
    "  --version                       show the version\n"
    "  --                              ends the options: what follows are files, even\n"
    "                                  if they start with -\n";

}  // namespace

// Returns 2 for bad arguments or settings, 1 when no workspace could be made, otherwise the event
// loop's result. The locals are declared so that the window, which refers to the application,
// display, prompts and settings, is destroyed before them.
int main(int argc, char** argv) {
    // A save to a FIFO or socket whose reader has gone fails with EPIPE and
    // says so, instead of closing the window and the work in it.
    std::signal(SIGPIPE, SIG_IGN);
    using Action = vz::shell::WindowArguments::Action;
    // Answered before any window system is needed.
    const std::vector<std::string> given(argv + std::min(argc, 1), argv + argc);
    // This first parse sees the raw command line, where an option meant for Qt may look like an
    // error. So only help and version are acted on, and errors wait for the second parse.
    switch (vz::shell::ParseWindowArguments(given).action) {
        case Action::Version:
            std::printf("vezozu %.*s\n", int(vz::kVersion.size()), vz::kVersion.data());
            return 0;
        case Action::Help:
            std::fputs(kUsage, stdout);
            std::fputs(vz::cli::SettingOptionsHelp().c_str(), stdout);
            return 0;
        case Action::Run:
        case Action::UsageError: break;  // Qt's own options are taken out first
    }
    // Held in an optional so that the guard can end right after QApplication is constructed
    // instead of at the end of main.
    std::optional<vz::shell::PlatformStartGuard> starting(std::in_place);
    QApplication qapp(argc, argv);
    starting.reset();
    QApplication::setApplicationName(QStringLiteral("vezozu"));
    QApplication::setOrganizationName(QStringLiteral("vezozu"));
    QApplication::setApplicationVersion(QString::fromUtf8(vz::kVersion.data(), qsizetype(vz::kVersion.size())));
    QApplication::setDesktopFileName(QStringLiteral("org.vezozu.VeZozu"));

    // QApplication has removed the options it recognised by now; mid(1) drops the program name.
    std::vector<std::string> rest;
    for (const QString& a : QApplication::arguments().mid(1)) rest.push_back(a.toStdString());
    const vz::shell::WindowArguments arguments = vz::shell::ParseWindowArguments(rest);
    if (arguments.action == Action::UsageError) {
        std::fprintf(stderr, "vezozu: %s\n", arguments.error.c_str());
        return 2;
    }

    const std::unique_ptr<vz::Workspace> ws = vz::shell::CreateWorkspace(std::cerr);
    if (!ws) return 1;
    // A missing banner does not stop the start: the failure is printed and the window opens all
    // the same.
    if (vz::Status s = vz::shell::LoadBanner(ws->picture(vz::PictureId::Banner)); !s)
        std::fprintf(stderr, "vezozu: banner picture not decoded: %s\n", s.message.c_str());

    vz::shell::WindowDisplay display;
    vz::Application app(*ws, display);
    app.randomSeed = vz::shell::FreshRandomSeed();

    // Default-constructed, so it finds its store by the organisation and application names; those
    // must be set earlier.
    QSettings settings;  // recent files and last folders
    vz::shell::QtUserPrompts prompts;
    vz::shell::MainWindow window(app, display, prompts, &settings);
    prompts.setParent(&window);
    app.showFirstDisplay();
    // Applied after the window exists, because its constructor puts the remembered look into the
    // settings; a look given on the command line must win over that one. The widgets were filled
    // before this, so showSettings has to follow.
    if (vz::Status st = vz::cli::ApplySettingOptions(app, arguments.settings); !st) {
        std::fprintf(stderr, "vezozu: %s\n", st.message.c_str());
        return 2;
    }
    window.showSettings();
    window.show();
    QStringList files;
    for (const std::string& f : arguments.files) files << QString::fromStdString(f);
    // Comes after the setting options, since the first file goes into the source frame they may
    // have chosen.
    window.openFiles(files);
    return QApplication::exec();
}
