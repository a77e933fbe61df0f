#include "shell/file_commands.h"

#include <vector>

#include "app/commands/open_bitmap.h"
#include "app/commands/open_codebook.h"
#include "app/commands/open_video.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_pictures.h"
#include "app/commands/save_prg.h"

namespace vz::shell {

namespace {

using Mode = FileDialogRequest::Mode;

// Every format the picture reader takes; the classic filters stay in the list.
const QStringList kBitmapOpenFilters{QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.png *.gif)"),
                                     QStringLiteral("BMP (*.bmp)"), QStringLiteral("JPEG (*.jpg *.jpeg)"),
                                     QStringLiteral("PNG (*.png)"), QStringLiteral("GIF (*.gif)"),
                                     QStringLiteral("All files (*)")};
const QStringList kCodebookOpenFilters{QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.png *.gif)"),
                                       QStringLiteral("BMP (*.bmp)"), QStringLiteral("All files (*)")};
const QStringList kBmpSaveFilters{QStringLiteral("BMP (*.bmp)"), QStringLiteral("All files (*)")};
// What FFmpeg reads; the reader judges a file by its content, so "All files" works too.
const QStringList kVideoFilters{
    QStringLiteral("Videos (*.avi *.mp4 *.m4v *.mkv *.mov *.webm *.mpg *.mpeg *.ts *.flv *.wmv *.ogv *.gif)"),
    QStringLiteral("AVI (*.avi)"), QStringLiteral("All files (*)")};
const QStringList kProgramFilters{QStringLiteral("PRG (*.prg)"), QStringLiteral("All files (*)")};
const QStringList kDiskImageFilters{QStringLiteral("D64 (*.d64)"), QStringLiteral("All files (*)")};

Status saveAnimation(Application& app, const std::filesystem::path& file) {
    return SaveC64Animation(app, file, kAnimationFramesPerSecond);
}

Status saveDiskImage(Application& app, const std::filesystem::path& file) {
    return SaveC64DiskImage(app, file, kAnimationFramesPerSecond);
}

const std::vector<FileCommand>& commands() {
    static const std::vector<FileCommand> table{
        {MenuItem::OpenBitmap, {Mode::Open, QStringLiteral("Choose an image"), kBitmapOpenFilters}, OpenBitmap, false,
         FileKind::Picture, Edit::OpenBitmap},
        {MenuItem::OpenAvi, {Mode::Open, QStringLiteral("Open AVI File"), kVideoFilters}, OpenVideo, true,
         FileKind::Video, Edit::OpenVideo},
        {MenuItem::OpenCodebook8x8, {Mode::Open, QStringLiteral("Choose 8x8 Codebook"), kCodebookOpenFilters},
         OpenCodebook8x8, false, FileKind::Codebook, Edit::OpenCodebook},
        {MenuItem::OpenCodebook16x16, {Mode::Open, QStringLiteral("Choose 16x16 Codebook"), kCodebookOpenFilters},
         OpenCodebook16x16, false, FileKind::Codebook, Edit::OpenCodebook},
        {MenuItem::SaveConvertedBitmap,
         {Mode::Save, QStringLiteral("Choose Location to Save Bitmap"), kBmpSaveFilters}, SaveConvertedBitmap, false,
         FileKind::Export, std::nullopt, QStringLiteral("-converted.bmp"), Needs::Frame},
        {MenuItem::SaveCodebook8x8,
         {Mode::Save, QStringLiteral("Choose Location to Save 8x8 Codebook"), kBmpSaveFilters}, SaveCodebook8x8,
         false, FileKind::Codebook, std::nullopt, QStringLiteral("-codebook8x8.bmp"), Needs::Codebook8x8},
        {MenuItem::SaveCodebook16x16,
         {Mode::Save, QStringLiteral("Choose Location to Save 16x16 Codebook"), kBmpSaveFilters},
         SaveCodebook16x16, false, FileKind::Codebook, std::nullopt, QStringLiteral("-codebook16x16.bmp"), Needs::Codebook16x16},
        {MenuItem::SaveC64BitmapPreview,
         {Mode::Save, QStringLiteral("Choose Location to Save Bitmap"), kBmpSaveFilters}, SaveC64BitmapPreview,
         false, FileKind::Export, std::nullopt, QStringLiteral("-c64.bmp"), Needs::Frame},
        {MenuItem::SaveC64VQFrame,
         {Mode::Save, QStringLiteral("Select file to save"), {QStringLiteral("VQFRAME (*.vqframe)")}},
         SaveC64VQFrame, false, FileKind::Export, std::nullopt, QStringLiteral(".vqframe"), Needs::Frame},
        {MenuItem::SaveC64Codebook,
         {Mode::Save, QStringLiteral("Select file to save"), {QStringLiteral("VQCBOOK (*.vqcodebook)")}},
         SaveC64Codebook, false, FileKind::Export, std::nullopt, QStringLiteral(".vqcodebook"), Needs::Codebook8x8},
        {MenuItem::SaveC64Program,
         {Mode::Save, QStringLiteral("Choose Location to Save C64 Program"), kProgramFilters}, SaveC64Program,
         true, FileKind::Export, std::nullopt, QStringLiteral(".prg"), Needs::Frame, C64ProgramSettingsCheck,
         C64ProgramBlockModeCheck},
        {MenuItem::SaveC64Animation,
         {Mode::Save, QStringLiteral("Choose Location to Save C64 Animation"), kProgramFilters}, saveAnimation,
         true, FileKind::Export, std::nullopt, QStringLiteral("-animation.prg"), Needs::Frame, C64ProgramSettingsCheck,
         C64ProgramBlockModeCheck},
        {MenuItem::SaveC64DiskImage,
         {Mode::Save, QStringLiteral("Choose Location to Save C64 Disk Image"), kDiskImageFilters}, saveDiskImage,
         true, FileKind::Export, std::nullopt, QStringLiteral(".d64"), Needs::Frame, C64ProgramSettingsCheck,
         C64ProgramBlockModeCheck},
    };
    return table;
}

}  // namespace

std::span<const FileCommand> FileCommands() { return commands(); }

std::filesystem::path WithDefaultExtension(const std::filesystem::path& file, const FileDialogRequest& dialog) {
    const QString suffix = DefaultSuffix(dialog);
    if (file.has_extension() || suffix.isEmpty()) return file;
    std::filesystem::path out = file;
    return out.replace_extension(suffix.toStdString());
}

const FileCommand* FindFileCommand(MenuItem item) {
    for (const FileCommand& c : commands())
        if (c.item == item) return &c;
    return nullptr;
}

}  // namespace vz::shell
