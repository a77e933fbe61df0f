#include "shell/preferences.h"

#include <QSettings>

namespace vz::shell {

namespace {

QString folderKey(FileKind kind) {
    switch (kind) {
        case FileKind::Picture: return QStringLiteral("folders/pictures");
        case FileKind::Video: return QStringLiteral("folders/videos");
        case FileKind::Codebook: return QStringLiteral("folders/codebooks");
        case FileKind::Export: return QStringLiteral("folders/exports");
    }
    return {};
}

const QString kRecentKey = QStringLiteral("recentFiles");

}  // namespace

QString Preferences::lastFolder(FileKind kind) const {
    return settings_ ? settings_->value(folderKey(kind)).toString() : QString();
}

void Preferences::setLastFolder(FileKind kind, const QString& folder) {
    if (settings_) settings_->setValue(folderKey(kind), folder);
}

QStringList Preferences::recentFiles() const {
    return settings_ ? settings_->value(kRecentKey).toStringList() : QStringList();
}

void Preferences::addRecentFile(const QString& file) {
    if (!settings_) return;
    QStringList files = recentFiles();
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > kRecentFileCount) files.removeLast();
    settings_->setValue(kRecentKey, files);
}

void Preferences::removeRecentFile(const QString& file) {
    if (!settings_) return;
    QStringList files = recentFiles();
    if (files.removeAll(file) > 0) settings_->setValue(kRecentKey, files);
}

void Preferences::clearRecentFiles() {
    if (settings_) settings_->remove(kRecentKey);
}

}  // namespace vz::shell
