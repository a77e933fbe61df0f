#pragma once
// Shared modules the core opens on first use, so a run loads only the
// libraries it needs: "vezozu-video.so" (FFmpeg) when a video is opened,
// "vezozu-qtimage.so" (QtGui, swscale) when a PNG, GIF, unusual BMP or a
// fitted picture is read. Each module exports one C entry point returning
// its table of functions; the table starts with its size and a version so a
// module from another build is refused instead of called.
//
// The modules are looked up in $VZ_MODULE_DIR when it is set (an absolute
// folder; ignored in a setuid or setgid run), else in lib/<triplet>/vezozu beside the
// program's bin folder (an installed tree), else, for a program inside the
// build tree, in the build's module folder. Before it is loaded a module must
// pass the checks of module_file.h and carry this build's mark
// (module_mark.h); the table head is checked again once it is loaded.
#include <string>

namespace vz {

// The loaded module, or null with `error` set to one line naming the module
// and why it cannot be used. Opened once; later calls return the same table.
const void* LoadReaderModule(const char* fileName, const char* entryPoint, unsigned version, unsigned tableSize,
                             std::string& error);

}  // namespace vz
