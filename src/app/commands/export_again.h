#pragma once
#include <filesystem>

#include "app/application.h"
#include "app/export_targets.h"
#include "workspace/status.h"

namespace vz {

// The export of `kind` to `file`, with what the last export of that kind was
// given (app.exports: the pictures per second, the assembler syntax, the load
// address); recorded as the newest export when it succeeds.
Status RunExport(Application& app, ExportKind kind, const std::filesystem::path& file);

// "Export Again": the newest export written again to its file. Refused, saying
// so, when nothing has been exported yet.
Status ExportAgain(Application& app);

}  // namespace vz
