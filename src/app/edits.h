#pragma once
// The commands that change frames or codebooks, run so that they can be
// undone: each records a snapshot of what it may change before it runs, and a
// command that changed nothing (or failed without a change) leaves no step.
#include <functional>
#include <string_view>
#include <type_traits>

#include "app/application.h"
#include "workspace/status.h"

namespace vz {

enum class Edit {
    Process,
    ClearCodebook,
    DestToSource,
    C64DestToSource,
    PickBlock,
    OpenBitmap,
    OpenVideo,
    OpenCodebook,
};

std::string_view EditName(Edit edit);  // "Process", "Open Bitmap", ...
// The frames `edit` may write with the settings as they are.
FrameRun FramesWrittenBy(const Workspace& ws, Edit edit);

Status RecordEdit(Application& app, Edit edit, const std::function<Status()>& command);

// `command` returns a Status or nothing; RunEdit returns the same.
template <typename Command>
auto RunEdit(Application& app, Edit edit, Command&& command) {
    if constexpr (std::is_void_v<std::invoke_result_t<Command&>>) {
        (void)RecordEdit(app, edit, [&] {
            command();
            return Status::success();
        });
    } else {
        return RecordEdit(app, edit, [&] { return Status(command()); });
    }
}

// Undo or redo the newest step and show the restored pictures; false when
// there was nothing to do.
bool UndoEdit(Application& app);
bool RedoEdit(Application& app);

}  // namespace vz
