/*
 * Maps the window's remembered choices to keys in a QSettings object and back. Nothing is cached
 * here: each call reads or writes the settings directly, after checking that there are any.
 * Folders have one key per kind of file, recent files share one string list, and the look is
 * stored as one integer per part, with a table that drives both its reading and its writing.
 */
#include "shell/preferences.h"

#include <tuple>
#include <type_traits>

#include <QSettings>

namespace vz::shell {

namespace {

// The switch has no default, so a compiler can warn when a new FileKind lacks a key. Renaming a
// key loses the folder stored under the old one.
QString folderKey(FileKind kind) {
    switch (kind) {
        case FileKind::Picture: return QStringLiteral("folders/pictures");
        case FileKind::Video: return QStringLiteral("folders/videos");
        case FileKind::Codebook: return QStringLiteral("folders/codebooks");
        case FileKind::Export: return QStringLiteral("folders/exports");
        case FileKind::Project: return QStringLiteral("folders/projects");
        case FileKind::Music: return QStringLiteral("folders/music");
    }
    return {};
}

const QString kRecentKey = QStringLiteral("recentFiles");

// Each part of the look, its key and how many values it has.
template <typename Enum>
struct LookPartKey {
    const char* key;
    Enum LookSettings::*member;
    int count;
};

// The count is the exclusive upper limit for a stored value: 5 admits 0 to 4. An enum that gains a
// value needs its count raised, or look() rejects the new value.
constexpr auto kLookKeys = std::make_tuple(
    LookPartKey<DitherKind>{"look/dither", &LookSettings::dither, 5},
    LookPartKey<TrainIn>{"look/trainIn", &LookSettings::trainIn, 2},
    LookPartKey<CellColours>{"look/cellColours", &LookSettings::cellColours, 2},
    LookPartKey<FitKind>{"look/fit", &LookSettings::fit, 3},
    LookPartKey<LevelsKind>{"look/levels", &LookSettings::levels, 2},
    LookPartKey<SharedGreys>{"look/greys", &LookSettings::greys, 2},
    LookPartKey<Interlace>{"look/interlace", &LookSettings::interlace, 2},
    LookPartKey<HiresCells>{"look/hiresCells", &LookSettings::hiresCells, 2},
    LookPartKey<Likeness>{"look/likeness", &LookSettings::likeness, 2},
    LookPartKey<FlatLevels>{"look/flatLevels", &LookSettings::flatLevels, 3});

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
    // Removing first turns a repeated file into a move to the front: A, B, C plus C gives C, A, B.
    // An eleventh file pushes out the oldest.
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > kRecentFileCount) files.removeLast();
    settings_->setValue(kRecentKey, files);
}

void Preferences::removeRecentFile(const QString& file) {
    if (!settings_) return;
    QStringList files = recentFiles();
    // Writes only when the file was in the list.
    if (files.removeAll(file) > 0) settings_->setValue(kRecentKey, files);
}

void Preferences::clearRecentFiles() {
    if (settings_) settings_->remove(kRecentKey);
}

}  // namespace vz::shell

namespace vz::shell {

// All or nothing: one unusable part discards the parts read correctly too, so a look is never
// mixed from stored values and defaults.
LookSettings Preferences::look() const {
    LookSettings look;
    if (!settings_) return look;
    bool valid = true;
    std::apply(
        [&](const auto&... part) {
            const auto read = [&](const auto& p) {
                bool ok = false;
                // A missing key reads as 0, which passes the check; text that is no number clears
                // `ok`.
                const int v = settings_->value(QString::fromLatin1(p.key), 0).toInt(&ok);
                // For dither, a stored 5 fails against its count of 5, and the function ends up
                // returning a default LookSettings.
                if (!ok || v < 0 || v >= p.count) valid = false;
                else look.*p.member = static_cast<std::remove_reference_t<decltype(look.*p.member)>>(v);
            };
            (read(part), ...);
        },
        kLookKeys);
    return valid ? look : LookSettings{};
}

// Writes each part as the integer that look() casts back, so renumbering an enum would change the
// meaning of stored looks.
void Preferences::setLook(const LookSettings& look) {
    if (!settings_) return;
    std::apply([&](const auto&... part) { (settings_->setValue(QString::fromLatin1(part.key), int(look.*part.member)), ...); },
               kLookKeys);
}

}  // namespace vz::shell
