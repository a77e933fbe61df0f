#include "shell/qt_user_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace vz::shell {

std::optional<std::filesystem::path> QtUserPrompts::chooseFile(const FileDialogRequest& request) {
    const QString filter = request.filters.join(QStringLiteral(";;"));
    QString selected = request.filters.value(0);
    // The working directory with no name typed in: the directory alone.
    const QString start = QDir::currentPath();
    const QString name = request.mode == FileDialogRequest::Mode::Open
                             ? QFileDialog::getOpenFileName(parent_, request.title, start, filter, &selected)
                             : QFileDialog::getSaveFileName(parent_, request.title, start, filter, &selected);
    if (name.isEmpty()) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

void QtUserPrompts::showError(const QString& file, const QString& reason) {
    QMessageBox::warning(parent_, QStringLiteral("VE Zozu"), QStringLiteral("%1\n\n%2").arg(file, reason));
}

void QtUserPrompts::showMessage(const QString& title, const QString& text) {
    QMessageBox::information(parent_, title, text);
}

}  // namespace vz::shell
