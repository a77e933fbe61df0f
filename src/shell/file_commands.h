#pragma once
// The "File" menu commands that work on a file: which dialog each one shows
// and which application command it then runs with the chosen path.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "app/application.h"
#include "app/export_targets.h"
#include "app/input_needs.h"
#include "app/edits.h"
#include "shell/control_layout.h"
#include "shell/preferences.h"
#include "shell/user_prompts.h"
#include "workspace/status.h"

namespace vz::shell {

struct FileCommand {
    MenuItem item;
    FileDialogRequest dialog;
    std::function<Status(Application&, const std::filesystem::path&)> run;
    bool long_running;  // runs on a worker, with progress and Cancel, the window answering
    FileKind kind;      // which remembered folder the dialog opens in
    std::optional<Edit> edit = std::nullopt;  // opens: undoable as this
    QString suggestedSuffix = {};  // saves: appended to the opened picture's base name
    bool isSave() const { return dialog.mode == FileDialogRequest::Mode::Save; }
    Needs needs = Needs::Nothing;  // what must be loaded before the dialog is shown
    // Checked before the dialog opens: a failure is shown instead of it.
    Status (*refusal)(const Application&) = nullptr;
    // While this fails the menu item is disabled, its message the tooltip.
    Status (*availability)(const Application&) = nullptr;
};

// A saved name without an extension gets the first one of the dialog's first filter.
std::filesystem::path WithDefaultExtension(const std::filesystem::path& file, const FileDialogRequest& dialog);

std::span<const FileCommand> FileCommands();
// nullptr for the items that choose no file of their own: "New", "Open",
// "Save", the export repeats, "Exit" and "Credits".
const FileCommand* FindFileCommand(MenuItem item);

// The export an item writes, as the project records it; nothing for the rest.
std::optional<ExportKind> ExportKindOf(MenuItem item);
// The item that writes an export of `kind`; nullptr when the window has none
// (the assembler source, which only the command-line tool writes).
const FileCommand* ExportCommandOf(ExportKind kind);

// "Open": the dialog for anything the window reads, told apart by content.
FileDialogRequest AnyFileDialog();

}  // namespace vz::shell
