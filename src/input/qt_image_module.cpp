/*
 * Forwards picture work to a function table in a shared module. Each call fetches the table
 * through one helper, then either calls through it or turns the load error into a failed Status.
 * No state is kept here: the loader remembers the table once it has opened.
 */
#include "input/qt_image_module.h"

#include <string>

#include "input/reader_module.h"
#include "workspace/file_name_text.h"

namespace vz {
namespace {

// The cast relies on the loader comparing size and version; reordering entries keeps the size, so
// it needs a new version number.
const QtImageModuleTable* table(std::string& error) {
    return static_cast<const QtImageModuleTable*>(LoadReaderModule(
        kQtImageModuleFile, kQtImageModuleEntry, kQtImageModuleVersion, sizeof(QtImageModuleTable), error));
}

}  // namespace

Status DecodeWithQtModule(std::span<const std::uint8_t> bytes, PictureFormat format, int maxWidth, int maxHeight,
                          Picture& out) {
    std::string error;
    const QtImageModuleTable* t = table(error);
    return t ? t->decode(bytes, format, maxWidth, maxHeight, out) : Status::failure(error);
}

Status LoadFittedPictureWithModule(const std::filesystem::path& file, FitKind fit, Picture& target,
                                   PictureArea* covered, Picture* colour) {
    std::string error;
    const QtImageModuleTable* t = table(error);
    // Only a load failure gets the file name added here; loadFitted's own Status passes through
    // unchanged.
    return t ? t->loadFitted(file, fit, target, covered, colour)
             : Status::failure("could not read " + FileNameText(file) + ": " + error);
}

Status StretchLevelsWithModule(Picture& grey, int top, PictureArea measured, Picture* colour) {
    std::string error;
    const QtImageModuleTable* t = table(error);
    if (!t) return Status::failure(error);
    // Returns nothing, so success below means only that the module was loaded and called.
    t->stretchLevels(grey, top, measured, colour);
    return Status::success();
}

Status FitPictureWithModule(const Picture& picture, FitKind fit, Picture& target, PictureArea* covered,
                            Picture* colour) {
    std::string error;
    const QtImageModuleTable* t = table(error);
    if (!t) return Status::failure(error);
    t->fitPicture(picture, fit, target, covered, colour);
    return Status::success();
}

Status QtImageModuleReady() {
    std::string error;
    // After one success later calls get the same table; a failure is not remembered and the load
    // is tried again.
    return table(error) ? Status::success() : Status::failure(error);
}

}  // namespace vz
