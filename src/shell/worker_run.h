#pragma once
// Runs a long command on a thread of its own while the window's event loop
// goes on (menus, scrolling, close requests); returns once it is done.
#include <functional>

namespace vz::shell {

// `tick` runs on the calling thread every `tickMs` while `work` runs. An
// exception `work` throws is thrown again here, once the thread has ended.
void RunOnWorker(const std::function<void()>& work, const std::function<void()>& tick, int tickMs);

}  // namespace vz::shell
