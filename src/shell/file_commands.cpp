/*
 * Ties the menu items that work on a file to their dialog, the function that does the work and the
 * conditions for running it. One table, built in commands(), holds this, and FindFileCommand looks
 * a row up by menu item. A second table, kExports, pairs menu items with export kinds, and
 * ExportCommandOf goes through it back to the command table. An export therefore needs a row in
 * both. The remaining functions supply the dialog for opening any supported file and complete a
 * file name that lacks an extension.
 */
#include "shell/file_commands.h"

#include <utility>
#include <vector>

#include "app/commands/open_bitmap.h"
#include "app/commands/open_codebook.h"
#include "app/commands/open_video.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_cartridge.h"
#include "app/commands/save_colours.h"
#include "app/commands/save_pictures.h"
#include "app/commands/save_prg.h"
#include "app/project/open_project.h"
#include "app/project/save_project.h"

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
// Shared by the four saves that write a bitmap: the converted picture, the C64 preview and the two
// codebooks.
const QStringList kBmpSaveFilters{QStringLiteral("BMP (*.bmp)"), QStringLiteral("All files (*)")};
// What FFmpeg reads; the reader judges a file by its content, so "All files" works too.
const QStringList kVideoFilters{
    QStringLiteral("Videos (*.avi *.mp4 *.m4v *.mkv *.mov *.webm *.mpg *.mpeg *.ts *.flv *.wmv *.ogv *.gif)"),
    QStringLiteral("AVI (*.avi)"), QStringLiteral("All files (*)")};
const QStringList kProgramFilters{QStringLiteral("PRG (*.prg)"), QStringLiteral("All files (*)")};
// AnyFileDialog takes the first entry of this list, and of the picture and video lists, so the
// entry with the full set of patterns must stay in front.
const QStringList kProjectFilters{QStringLiteral("VE Zozu projects (*.vezozu)"), QStringLiteral("All files (*)")};
const QStringList kDiskImageFilters{QStringLiteral("D64 (*.d64)"), QStringLiteral("All files (*)")};
const QStringList kCartridgeFilters{QStringLiteral("CRT (*.crt)"), QStringLiteral("All files (*)")};

// Fixes the frame rate, which leaves a function of application and path that can stand in a table
// row like the other commands.
Status saveAnimation(Application& app, const std::filesystem::path& file) {
    return SaveC64Animation(app, file, kAnimationFramesPerSecond);
}

// Uses the same rate constant as the animation and the cartridge, so the three exports change
// speed together.
Status saveDiskImage(Application& app, const std::filesystem::path& file) {
    return SaveC64DiskImage(app, file, kAnimationFramesPerSecond);
}

Status saveCartridge(Application& app, const std::filesystem::path& file) {
    return SaveC64Cartridge(app, file, kAnimationFramesPerSecond);
}

// Built on the first call and unchanged afterwards, so pointers and spans into it stay valid while
// the program runs. It reads the filter lists above, so it must not be called from a static
// initialiser in another source file, which may run before those lists exist.
const std::vector<FileCommand>& commands() {
    // The rows are filled by position. A save has no Edit to name, so it writes std::nullopt there
    // to let its file name ending land in the next member. Members left off at the end keep their
    // defaults, as in the OpenProject row. The four exports that produce something to run on a C64
    // (program, animation, disk image and cartridge) also carry the two C64Program checks.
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
        {MenuItem::SaveC64Colours,
         {Mode::Save, QStringLiteral("Select file to save"), {QStringLiteral("VQCOLOURS (*.vqcolours)")}},
         SaveC64Colours, false, FileKind::Export, std::nullopt, QStringLiteral(".vqcolours"), Needs::Frame},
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
        {MenuItem::SaveC64Cartridge,
         {Mode::Save, QStringLiteral("Choose Location to Save C64 Cartridge"), kCartridgeFilters}, saveCartridge,
         true, FileKind::Export, std::nullopt, QStringLiteral(".crt"), Needs::Frame, C64ProgramSettingsCheck,
         C64ProgramBlockModeCheck},
        {MenuItem::OpenProject, {Mode::Open, QStringLiteral("Open Project"), kProjectFilters}, OpenProject, false,
         FileKind::Project},
        {MenuItem::SaveAs, {Mode::Save, QStringLiteral("Save Project As"), kProjectFilters}, SaveProject, false,
         FileKind::Project, std::nullopt, QStringLiteral(".vezozu")},
    };
    return table;
}

// Decides what counts as an export. FileKind can't be used for that, since the two codebook
// bitmaps are listed here but have FileKind::Codebook in the command table. Each item and each
// kind occurs once, so the lookups in both directions undo each other.
constexpr std::pair<MenuItem, ExportKind> kExports[] = {
    {MenuItem::SaveConvertedBitmap, ExportKind::ConvertedBitmap},
    {MenuItem::SaveCodebook8x8, ExportKind::Codebook8x8Bitmap},
    {MenuItem::SaveCodebook16x16, ExportKind::Codebook16x16Bitmap},
    {MenuItem::SaveC64BitmapPreview, ExportKind::C64BitmapPreview},
    {MenuItem::SaveC64VQFrame, ExportKind::C64VQFrame},
    {MenuItem::SaveC64Codebook, ExportKind::C64Codebook},
    {MenuItem::SaveC64Colours, ExportKind::C64Colours},
    {MenuItem::SaveC64Program, ExportKind::C64Program},
    {MenuItem::SaveC64Animation, ExportKind::C64Animation},
    {MenuItem::SaveC64DiskImage, ExportKind::C64DiskImage},
    {MenuItem::SaveC64Cartridge, ExportKind::C64Cartridge},
};

}  // namespace

std::optional<ExportKind> ExportKindOf(MenuItem item) {
    for (const auto& [i, kind] : kExports)
        if (i == item) return kind;
    // Reached for items that export nothing, such as Open or Exit, and also for Export Again and
    // Export As, which have no fixed kind of their own.
    return std::nullopt;
}

// Goes from kind to menu item and from there to the command. Each item in kExports has a command
// row, so the result is null only for a kind that kExports doesn't list.
const FileCommand* ExportCommandOf(ExportKind kind) {
    for (const auto& [item, k] : kExports)
        if (k == kind) return FindFileCommand(item);
    return nullptr;
}

FileDialogRequest AnyFileDialog() {
    // The first pattern list is written out by hand and joins the project, picture and video
    // extensions, with gif named once although both pictures and videos have it. An extension
    // added to one of those filter lists must be added here too.
    return {Mode::Open, QStringLiteral("Open a picture, project or video"),
            {QStringLiteral("Pictures, projects and videos (*.vezozu *.bmp *.jpg *.jpeg *.png *.gif *.avi *.mp4 *.m4v "
                            "*.mkv *.mov *.webm *.mpg *.mpeg *.ts *.flv *.wmv *.ogv)"),
             kProjectFilters.front(), kBitmapOpenFilters.front(), kVideoFilters.front(), QStringLiteral("All files (*)")}};
}

std::span<const FileCommand> FileCommands() { return commands(); }

// Completes a name typed without an extension: "picture" with the suffix prg becomes
// "picture.prg". The path given is left as it is and a new one is returned.
std::filesystem::path WithDefaultExtension(const std::filesystem::path& file, const FileDialogRequest& dialog) {
    const QString suffix = DefaultSuffix(dialog);
    // Whatever follows the last dot counts as an extension, so "clip.v2" is returned unchanged. A
    // name with only a leading dot has none and gets the suffix.
    if (file.has_extension() || suffix.isEmpty()) return file;
    std::filesystem::path out = file;
    // replace_extension puts in the dot itself if the suffix comes without one.
    return out.replace_extension(suffix.toStdString());
}

// Returns null for items that have no row, among them New, Open, Save and Export Again, so callers
// must test the result. The pointer refers to the shared table and must not be deleted.
const FileCommand* FindFileCommand(MenuItem item) {
    for (const FileCommand& c : commands())
        if (c.item == item) return &c;
    return nullptr;
}

}  // namespace vz::shell
