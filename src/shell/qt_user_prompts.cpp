/*
 * Puts the window's questions to the user in modal Qt dialogs and turns the outcome into plain
 * values. Each call blocks until its dialog is closed, and everything opens over parent_, the one
 * piece of state kept here. Where the user can back out, that comes back as an empty optional or
 * SaveChoice::Cancel, so a caller must test for it before going on.
 */
#include "shell/qt_user_prompts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "shell/layout_dialog.h"

namespace vz::shell {

std::optional<std::filesystem::path> QtUserPrompts::chooseFile(const FileDialogRequest& request) {
    // The remembered folder (or the working directory) and the suggested name.
    const QDir folder(request.directory.isEmpty() ? QDir::currentPath() : request.directory);
    QFileDialog dialog(parent_, request.title, folder.path());
    dialog.setNameFilters(request.filters);
    // front() needs a filter to be there, so an empty list leaves Qt's own choice.
    if (!request.filters.isEmpty()) dialog.selectNameFilter(request.filters.front());
    if (request.mode == FileDialogRequest::Mode::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Added before the dialog asks whether to replace an existing file.
        dialog.setDefaultSuffix(DefaultSuffix(request));
        // Joined to the folder, so that a bare name points into the directory the dialog opens in.
        if (!request.suggestedName.isEmpty()) dialog.selectFile(folder.filePath(request.suggestedName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString name = dialog.selectedFiles().front();
    if (name.isEmpty()) return std::nullopt;
    // encodeName gives the name in the 8-bit form Qt itself uses for file names.
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

void QtUserPrompts::showError(const QString& file, const QString& reason) {
    // Both texts go in with one arg call, so a "%2" inside the file name is not taken for a place
    // marker.
    QMessageBox::warning(parent_, QStringLiteral("VE Zozu"), QStringLiteral("%1\n\n%2").arg(file, reason));
}

// The box is returned without being shown; the caller runs exec and owns it, and must let go of it
// before `parent` is destroyed, which would delete it too.
std::unique_ptr<QMessageBox> SaveChangesBox(QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("VE Zozu"),
                                             QStringLiteral("The workspace has changed since it was last saved."),
                                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box->setInformativeText(QStringLiteral("Save the project before closing?"));
    box->setDefaultButton(QMessageBox::Save);
    box->button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
    box->button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("&Cancel"));
    return box;
}

SaveChoice QtUserPrompts::askToSaveChanges() {
    const std::unique_ptr<QMessageBox> box = SaveChangesBox(parent_);
    switch (box->exec()) {
        case QMessageBox::Save: return SaveChoice::Save;
        case QMessageBox::Discard: return SaveChoice::Discard;
        // Escape and the title bar's close button land here as well, so closing the box never
        // discards work.
        default: return SaveChoice::Cancel;
    }
}

std::optional<int> QtUserPrompts::chooseSong(const SongRequest& request) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Music"));
    dialog.setLabelText(QStringLiteral("&Song of \"%1\" (1 to %2):").arg(request.title).arg(request.songs));
    dialog.setInputMode(QInputDialog::IntInput);
    // The range goes first: the input dialog starts with 0 to 99 and would cut a higher start down
    // to 99.
    dialog.setIntRange(1, request.songs);
    dialog.setIntValue(request.start);
    dialog.setOkButtonText(QStringLiteral("&OK"));
    dialog.setCancelButtonText(QStringLiteral("&Cancel"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.intValue();
}

std::optional<c64::ProgramLayout> QtUserPrompts::chooseLayout(const c64::ProgramLayout& current) {
    LayoutDialog dialog(current, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.layout();
}

void QtUserPrompts::showMessage(const QString& title, const QString& text) {
    QMessageBox::information(parent_, title, text);
}

}  // namespace vz::shell
