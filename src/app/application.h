#pragma once
// The application layer: the Workspace, its views, the display that shows
// them and the file system the saves write to. Every menu command and control
// handler runs on this; the window, the command-line tool and the tests all
// drive the same object.
#include <cstdint>
#include <string>
#include <filesystem>
#include <memory>

#include "app/commands/music.h"
#include "app/display.h"
#include "app/export_targets.h"
#include "app/undo_history.h"
#include "app/views.h"
#include "c64/prg/program_options.h"
#include "workspace/file_system.h"
#include "workspace/workspace.h"

namespace vz {

// How a refusal tells the user which setting to change: the window names its
// controls, the command-line tool its options.
struct SettingNames {
    std::string pairReduction = "IPR-Iterative Pair Reduction";
    std::string lowerFrameCount = "lower \"Amount of Frames\"";
    std::string hiresOff = "switch \"Hires C64\" off";
    std::string twoColoursOn = "switch \"2 Colors\" on";
    std::string blockMode8x8 = "switch \"Block mode\" to \"Disable\" (8x8 characters)";
    std::string process = "\"Process\"";
    std::string entryPoints = "\"C64 Program > Entry Points for Your Own Program\"";
};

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
    std::filesystem::path lastPicture;  // reopened when the look's fit or levels change
    UndoHistory history;  // the commands of app/edits.h record into it
    std::filesystem::path lastVideo;    // the same for the last video imported, when it came last
    std::uint64_t randomSeed = 1;  // seeds "Random from Image(s)"; the window reseeds per run
    SettingNames names;
    c64::ProgramOptions programOptions;  // how the C64 programs are built beyond their pictures
    std::shared_ptr<const ChosenMusic> programMusic;  // the file behind programOptions.tune
    // A codebook picture was loaded at least once (never cleared, like SourceLoaded).
    bool codebook8x8Loaded = false;
    bool codebook16x16Loaded = false;
    ExportTargets exports;  // where the exports last went
};

}  // namespace vz
