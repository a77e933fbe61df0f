#pragma once
// What the window remembers between runs (QSettings): the last folder per kind
// of file, the ten files opened last and the look (its greys included). Without a QSettings object nothing is
// remembered.
#include <QString>
#include <QStringList>

#include "workspace/look_settings.h"

class QSettings;

namespace vz::shell {

enum class FileKind { Picture, Video, Codebook, Export, Project, Music };

class Preferences {
public:
    static constexpr int kRecentFileCount = 10;

    explicit Preferences(QSettings* settings) : settings_(settings) {}

    QString lastFolder(FileKind kind) const;
    void setLastFolder(FileKind kind, const QString& folder);

    QStringList recentFiles() const;  // newest first
    void addRecentFile(const QString& file);
    void removeRecentFile(const QString& file);
    void clearRecentFiles();

    // The look chosen last; a stored value out of range counts as the classic one.
    LookSettings look() const;
    void setLook(const LookSettings& look);

private:
    QSettings* settings_;
};

}  // namespace vz::shell
