#include "cli/interrupt.h"

#include <atomic>
#include <csignal>

namespace vz::cli {

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onInterrupt(int) {
    interrupted.store(true);
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

void CatchInterrupt() {
    // A run started with SIGINT ignored (in the background, under nohup) keeps it so.
    if (std::signal(SIGINT, onInterrupt) == SIG_IGN) std::signal(SIGINT, SIG_IGN);
}

bool Interrupted() { return interrupted.load(); }

}  // namespace vz::cli
