#pragma once
// The application layer: the Workspace, its views, the display that shows
// them and the file system the saves write to. Every menu command and control
// handler runs on this; the window, the command-line tool and the tests all
// drive the same object.
#include <cstdint>

#include "app/display.h"
#include "app/views.h"
#include "workspace/file_system.h"
#include "workspace/workspace.h"

namespace vz {

class Application {
public:
    Application(Workspace& ws, Display& display, FileSystem& files = SystemFiles())
        : ws(ws), display(display), files(files), views(ws, display) {}

    // The first display after start-up: black codebooks with codeword 0 and
    // cell (0, 0) outlined.
    void showFirstDisplay();

    Workspace& ws;
    Display& display;
    FileSystem& files;  // what the saves write through
    Views views;
    std::uint64_t randomSeed = 1;  // seeds "Random from Image(s)"; the window reseeds per run
};

}  // namespace vz
