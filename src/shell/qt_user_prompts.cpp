#include "shell/qt_user_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace vz::shell {

std::optional<std::filesystem::path> QtUserPrompts::chooseFile(const FileDialogRequest& request) {
    const QString filter = request.filters.join(QStringLiteral(";;"));
    QString selected = request.filters.value(0);
    // The remembered folder (or the working directory) and the suggested name.
    const QDir folder(request.directory.isEmpty() ? QDir::currentPath() : request.directory);
    const QString start = request.suggestedName.isEmpty() ? folder.path() : folder.filePath(request.suggestedName);
    const QString name = request.mode == FileDialogRequest::Mode::Open
                             ? QFileDialog::getOpenFileName(parent_, request.title, start, filter, &selected)
                             : QFileDialog::getSaveFileName(parent_, request.title, start, filter, &selected);
    if (name.isEmpty()) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

void QtUserPrompts::showError(const QString& file, const QString& reason) {
    QMessageBox::warning(parent_, QStringLiteral("VE Zozu"), QStringLiteral("%1\n\n%2").arg(file, reason));
}

SaveChoice QtUserPrompts::askToSaveChanges() {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("VE Zozu"),
                    QStringLiteral("The workspace has changed since it was last saved."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
    box.setInformativeText(QStringLiteral("Save it as a C64 program before closing?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
        case QMessageBox::Save: return SaveChoice::Save;
        case QMessageBox::Discard: return SaveChoice::Discard;
        default: return SaveChoice::Cancel;
    }
}

void QtUserPrompts::showMessage(const QString& title, const QString& text) {
    QMessageBox::information(parent_, title, text);
}

}  // namespace vz::shell
