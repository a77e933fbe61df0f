#pragma once
// Everything the window asks of the user or tells the user: file dialogs and
// message boxes. The window talks only to this interface, so tests can answer
// the dialogs with paths and collect the messages.
#include <filesystem>
#include <optional>

#include <QString>
#include <QStringList>

#include "c64/prg/program_options.h"

namespace vz::shell {

struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode;
    QString title;
    QStringList filters;  // Qt form, "BMP (*.bmp)"; the first one is preselected
    QString directory = {};      // where the dialog opens; empty: the working directory
    QString suggestedName = {};  // the name typed in for the user (saves)
};

// The extension a saved name gets when none is typed: that of the first
// pattern of the first filter ("vqframe" for "VQFRAME (*.vqframe)"), or empty.
QString DefaultSuffix(const FileDialogRequest& request);

// Which song of a tune the programs play.
struct SongRequest {
    QString title;  // the tune's name
    int songs = 1;
    int start = 1;  // offered first
};

// The answer to "save the changes before closing?".
enum class SaveChoice { Save, Discard, Cancel };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // The chosen file, or nothing when the dialog was cancelled.
    virtual std::optional<std::filesystem::path> chooseFile(const FileDialogRequest& request) = 0;
    // A command failed: `file` is the file it worked on, `reason` why it failed.
    virtual void showError(const QString& file, const QString& reason) = 0;
    virtual void showMessage(const QString& title, const QString& text) = 0;
    // The Workspace changed since the last save and the window is to close.
    virtual SaveChoice askToSaveChanges() = 0;
    // A song from 1 to request.songs, or nothing when cancelled.
    virtual std::optional<int> chooseSong(const SongRequest& request) = 0;
    // Where the programs lie, starting from `current`; nothing when cancelled.
    virtual std::optional<c64::ProgramLayout> chooseLayout(const c64::ProgramLayout& current) = 0;
};

}  // namespace vz::shell
