#pragma once
// What the window remembers between runs (QSettings): the last folder per kind
// of file and the ten files opened last. Without a QSettings object nothing is
// remembered.
#include <QString>
#include <QStringList>

class QSettings;

namespace vz::shell {

enum class FileKind { Picture, Video, Codebook, Export };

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

private:
    QSettings* settings_;
};

}  // namespace vz::shell
