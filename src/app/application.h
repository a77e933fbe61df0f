#pragma once
// The application layer: the Workspace, its views and the display that shows
// them. Every menu command and control handler runs on this; the window, the
// command-line tool and the tests all drive the same object.
#include <cstdint>

#include "app/display.h"
#include "app/undo_history.h"
#include "app/views.h"
#include "workspace/workspace.h"

namespace vz {

class Application {
public:
    Application(Workspace& ws, Display& display) : ws(ws), display(display), views(ws, display) {}

    // The first display after start-up: black codebooks with codeword 0 and
    // cell (0, 0) outlined.
    void showFirstDisplay();

    Workspace& ws;
    Display& display;
    Views views;
    UndoHistory history;  // the commands of app/edits.h record into it
    std::uint64_t randomSeed = 1;  // seeds "Random from Image(s)"; the window reseeds per run
};

}  // namespace vz
