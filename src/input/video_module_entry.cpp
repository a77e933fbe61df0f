// The entry point of "vezozu-video.so": the only symbol the module exports.
#include "input/module_mark.h"
#include "input/video_module.h"

namespace {

using vz::Picture;
using vz::VideoReader;

// The initialisers are positional, so their order must match the fields of VideoModuleTable. Both
// new and delete run here, keeping allocation and release in the module.
const vz::VideoModuleTable table{
    sizeof(vz::VideoModuleTable),
    vz::kVideoModuleVersion,
    [](const VideoReader::Limits& limits) { return new VideoReader(limits); },
    [](VideoReader* reader) { delete reader; },
    [](VideoReader& reader, const std::filesystem::path& file) { return reader.open(file); },
    [](const VideoReader& reader) { return reader.statedLength(); },
    [](VideoReader& reader, Picture& out, int maxWidth, int maxHeight) { return reader.next(out, maxWidth, maxHeight); },
    [](const VideoReader& reader) -> const std::string& { return reader.lastError(); },
};

// Read by the loader from the file, before any of this module runs.
VZ_MODULE_MARK(vz::kVideoModuleEntry, vz::kVideoModuleVersion, sizeof(vz::VideoModuleTable));

}  // namespace

// C linkage keeps the name unmangled, so it equals the string in kVideoModuleEntry.
extern "C" __attribute__((visibility("default"))) const void* vezozu_video_module() { return &table; }
