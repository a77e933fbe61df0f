#pragma once
// The "File" menu commands that work on a file: which dialog each one shows
// and which application command it then runs with the chosen path.
#include <filesystem>
#include <functional>
#include <span>

#include "app/application.h"
#include "shell/control_layout.h"
#include "shell/user_prompts.h"
#include "workspace/status.h"

namespace vz::shell {

struct FileCommand {
    MenuItem item;
    FileDialogRequest dialog;
    std::function<Status(Application&, const std::filesystem::path&)> run;
    bool long_running;  // keeps the window blocked with live progress while it runs
    // Checked before the dialog opens: a failure is shown instead of it.
    Status (*refusal)(const Settings&) = nullptr;
    // While this fails the menu item is disabled, its message the tooltip.
    Status (*availability)(const Settings&) = nullptr;
};

std::span<const FileCommand> FileCommands();
const FileCommand* FindFileCommand(MenuItem item);  // nullptr for "Exit" and "Credits"

}  // namespace vz::shell
