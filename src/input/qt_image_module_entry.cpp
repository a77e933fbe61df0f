// The entry point of "vezozu-qtimage.so": the only symbol the module exports.
#include "input/module_mark.h"
#include "input/picture_fit.h"
#include "input/qt_image_module.h"
#include "input/qt_image_reader.h"

namespace vz {

// Inside the module the readers call Qt directly. Defined here, this stands
// in for the core's loading version, which the module then never links.
Status DecodeWithQtModule(std::span<const std::uint8_t> bytes, PictureFormat format, int maxWidth, int maxHeight,
                          Picture& out) {
    return DecodeWithQt(bytes, format, maxWidth, maxHeight, out);
}

namespace {

const QtImageModuleTable table{
    sizeof(QtImageModuleTable), kQtImageModuleVersion, DecodeWithQt, LoadFittedPicture, StretchLevels, FitPicture,
};

// Read by the loader from the file, before any of this module runs.
VZ_MODULE_MARK(kQtImageModuleEntry, kQtImageModuleVersion, sizeof(QtImageModuleTable));

}  // namespace
}  // namespace vz

extern "C" __attribute__((visibility("default"))) const void* vezozu_qtimage_module() { return &vz::table; }
