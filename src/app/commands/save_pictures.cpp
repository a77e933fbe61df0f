/*
 * Saves the views' pictures as BMP files through one shared sequence, savePicture, to which each
 * command passes a picture id, a repaint and an outline call. All three must concern the same
 * picture, or the file could hold stale pixels or a selection outline.
 */
#include "app/commands/save_pictures.h"

#include "workspace/bmp_file.h"

namespace vz {

namespace {

// Repaint, save, outline again: the outline comes back whatever the save gave.
template <typename Repaint, typename Outline>
Status savePicture(Application& app, const std::filesystem::path& file, PictureId id, Repaint repaint,
                   Outline outline) {
    if (file.empty()) return Status::success();
    app.views.paintingAnyway(repaint);
    // Keeps the result until the outline is drawn, since returning a failed write from here would
    // leave the view without its selection mark.
    const Status written = WriteBmp(app.ws.picture(id), file, app.files);
    outline();
    return written;
}

}  // namespace

Status SaveConvertedBitmap(Application& app, const std::filesystem::path& file) {
    Views& v = app.views;
    return savePicture(app, file, PictureId::Dest, [&] { v.ShowDestImage(); }, [&] { v.MarkSelection(); });
}

Status SaveCodebook8x8(Application& app, const std::filesystem::path& file) {
    Views& v = app.views;
    return savePicture(app, file, PictureId::Codebook8x8, [&] { v.ShowCodebook8x8(); },
                       [&] { v.MarkSelectedCodeword(BlockKind::Char8x8); });
}

Status SaveCodebook16x16(Application& app, const std::filesystem::path& file) {
    Views& v = app.views;
    return savePicture(app, file, PictureId::Codebook16x16, [&] { v.ShowCodebook16x16(); },
                       [&] { v.MarkSelectedCodeword(BlockKind::Block16x16); });
}

Status SaveC64BitmapPreview(Application& app, const std::filesystem::path& file) {
    Views& v = app.views;
    return savePicture(app, file, PictureId::C64, [&] { v.ConvertPictureToC64(); }, [&] { v.MarkSelection(); });
}

}  // namespace vz
