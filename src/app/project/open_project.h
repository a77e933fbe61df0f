#pragma once
#include <filesystem>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

// "Open Project": the work as SaveProject wrote it, shown in its block mode
// with its selection; the C64 screen is computed again from what it was
// computed from. The file is read whole into a fresh Workspace first: a file
// that is no project, damaged, too large or of a newer format version is
// refused with "could not open FILE: reason" and changes nothing. The undo
// history starts anew, with the work counted as saved.
Status OpenProject(Application& app, const std::filesystem::path& file);

// "New": the work of a fresh start (no frames, black codebooks, the settings'
// defaults), keeping the look; the loads and exports are forgotten and the
// undo history starts anew, counted as saved.
Status NewProject(Application& app);

}  // namespace vz
