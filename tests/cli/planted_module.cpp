// A module planted where vezozu-cli looks for vezozu-video.so, to see whether
// any of its code ran: its constructor creates the file named by
// VZ_TEST_MODULE_RAN. Built twice, marked as of this build and as of another
// version (VZ_PLANTED_VERSION). Its table is one no loader accepts.
#include <cstdio>
#include <cstdlib>

#include "input/module_mark.h"
#include "input/video_module.h"

VZ_MODULE_MARK(vz::kVideoModuleEntry, VZ_PLANTED_VERSION, sizeof(vz::VideoModuleTable));

namespace {

[[gnu::constructor]] void noteThatItRan() {
    if (const char* file = std::getenv("VZ_TEST_MODULE_RAN"))
        if (std::FILE* f = std::fopen(file, "w")) std::fclose(f);
}

const unsigned kEmptyHead[2] = {0, 0};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* vezozu_video_module() { return kEmptyHead; }
