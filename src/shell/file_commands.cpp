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

const QStringList kBitmapOpenFilters{QStringLiteral("BMP (*.bmp)"), QStringLiteral("JPEG (*.jpg)"),
                                     QStringLiteral("All files (*.*)")};
const QStringList kCodebookFilters{QStringLiteral("BMP (*.bmp)"), QStringLiteral("all files (*.*)")};
const QStringList kVideoFilters{QStringLiteral("Video (*.avi)"), QStringLiteral("All files (*.*)")};
const QStringList kProgramFilters{QStringLiteral("PRG (*.prg)")};
const QStringList kDiskImageFilters{QStringLiteral("D64 (*.d64)")};

Status saveAnimation(Application& app, const std::filesystem::path& file) {
    return SaveC64Animation(app, file, kAnimationFramesPerSecond);
}

Status saveDiskImage(Application& app, const std::filesystem::path& file) {
    return SaveC64DiskImage(app, file, kAnimationFramesPerSecond);
}

const std::vector<FileCommand>& commands() {
    static const std::vector<FileCommand> table{
        {MenuItem::OpenBitmap, {Mode::Open, QStringLiteral("Choose an image"), kBitmapOpenFilters}, OpenBitmap, false},
        {MenuItem::OpenAvi, {Mode::Open, QStringLiteral("Open AVI File"), kVideoFilters}, OpenVideo, true},
        {MenuItem::OpenCodebook8x8, {Mode::Open, QStringLiteral("Choose 8x8 Codebook"), kCodebookFilters},
         OpenCodebook8x8, false},
        {MenuItem::OpenCodebook16x16, {Mode::Open, QStringLiteral("Choose 16x16 Codebook"), kCodebookFilters},
         OpenCodebook16x16, false},
        {MenuItem::SaveConvertedBitmap,
         {Mode::Save, QStringLiteral("Choose Location to Save Bitmap"), kCodebookFilters}, SaveConvertedBitmap, false},
        {MenuItem::SaveCodebook8x8,
         {Mode::Save, QStringLiteral("Choose Location to Save 8x8 Codebook"), kCodebookFilters}, SaveCodebook8x8,
         false},
        {MenuItem::SaveCodebook16x16,
         {Mode::Save, QStringLiteral("Choose Location to Save 16x16 Codebook"), kCodebookFilters},
         SaveCodebook16x16, false},
        {MenuItem::SaveC64BitmapPreview,
         {Mode::Save, QStringLiteral("Choose Location to Save Bitmap"), kCodebookFilters}, SaveC64BitmapPreview,
         false},
        {MenuItem::SaveC64VQFrame,
         {Mode::Save, QStringLiteral("Select file to save"), {QStringLiteral("VQFRAME (*.vqframe)")}},
         SaveC64VQFrame, false},
        {MenuItem::SaveC64Codebook,
         {Mode::Save, QStringLiteral("Select file to save"), {QStringLiteral("VQCBOOK (*.vqcodebook)")}},
         SaveC64Codebook, false},
        {MenuItem::SaveC64Program,
         {Mode::Save, QStringLiteral("Choose Location to Save C64 Program"), kProgramFilters}, SaveC64Program,
         false, C64ProgramSettingsCheck, C64ProgramBlockModeCheck},
        {MenuItem::SaveC64Animation,
         {Mode::Save, QStringLiteral("Choose Location to Save C64 Animation"), kProgramFilters}, saveAnimation,
         true, C64ProgramSettingsCheck, C64ProgramBlockModeCheck},
        {MenuItem::SaveC64DiskImage,
         {Mode::Save, QStringLiteral("Choose Location to Save C64 Disk Image"), kDiskImageFilters}, saveDiskImage,
         true, C64ProgramSettingsCheck, C64ProgramBlockModeCheck},
    };
    return table;
}

}  // namespace

std::span<const FileCommand> FileCommands() { return commands(); }

const FileCommand* FindFileCommand(MenuItem item) {
    for (const FileCommand& c : commands())
        if (c.item == item) return &c;
    return nullptr;
}

}  // namespace vz::shell
