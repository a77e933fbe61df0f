#pragma once
// The "File" menu commands that work on a file: which dialog each one shows
// and which application command it then runs with the chosen path.
#include <filesystem>
#include <functional>
#include <span>

#include "app/application.h"
#include "app/input_needs.h"
#include "shell/control_layout.h"
#include "shell/user_prompts.h"
#include "workspace/status.h"

namespace vz::shell {

struct FileCommand {
    MenuItem item;
    FileDialogRequest dialog;
    std::function<Status(Application&, const std::filesystem::path&)> run;
    bool long_running;  // keeps the window blocked with live progress while it runs
    Needs needs = Needs::Nothing;  // what must be loaded before the dialog is shown
};

std::span<const FileCommand> FileCommands();
const FileCommand* FindFileCommand(MenuItem item);  // nullptr for "Exit" and "Credits"

}  // namespace vz::shell
