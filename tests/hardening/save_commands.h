#pragma once
// Every save command of the File menu, by its label, with the size of the
// file it writes where that is fixed: the list the save hardening tests and
// the full-disk probe run through.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/commands/save_c64.h"
#include "app/commands/save_pictures.h"
#include "app/commands/save_prg.h"

namespace vz::hardening {

struct SaveCommand {
    std::string name;
    std::function<Status(Application&, const std::filesystem::path&)> run;
    std::size_t size;  // bytes of a written file; 0 where it depends on the content
};

inline const std::vector<SaveCommand>& saveCommands() {
    static const std::vector<SaveCommand> commands{
        {"Save Converted Bitmap", SaveConvertedBitmap, 54 + 320 * 200 * 3},
        {"Save Codebook 8x8", SaveCodebook8x8, 54 + 128 * 128 * 3},
        {"Save Codebook 16x16", SaveCodebook16x16, 54 + 512 * 128 * 3},
        {"Save C64 Bitmap Preview", SaveC64BitmapPreview, 54 + 320 * 200 * 3},
        {"Save C64 VQ Frame", SaveC64VQFrame, 1000},
        {"Save C64 Codebook", SaveC64Codebook, 2048},
        {"Save C64 Program", SaveC64Program, 0},
        {"Save C64 Animation",
         [](Application& app, const std::filesystem::path& f) { return SaveC64Animation(app, f, 25); }, 0},
    };
    return commands;
}

// The command of that label (it must be in the list).
inline const SaveCommand& saveCommand(const std::string& name) {
    for (const SaveCommand& save : saveCommands())
        if (save.name == name) return save;
    throw std::invalid_argument("no save command " + name);
}

}  // namespace vz::hardening
