#include "workspace/temporary_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace vz {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only read plain memory and make async-signal-safe calls, so
// the names live in fixed slots whose state is a lock-free atomic:
// 0 free, 1 being filled, 2 a name to remove.
struct Slot {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSlots = 64;
// Constant-initialised, so the 64 slots (a page each) stay in untouched zero
// pages until used; a start-up initialiser would write into every one of them.
constinit Slot g_slots[kSlots]{};
std::atomic<int> g_holding{0};  // sections that hold signals back
std::atomic<int> g_heldSignal{0};

void removeAll() {
    for (Slot& slot : g_slots)
        if (slot.state.load() == 2) ::unlink(slot.path);
}

[[noreturn]] void stopWith(int signal) {
    removeAll();
    ::signal(signal, SIG_DFL);
    // In the handler the signal is blocked until it returns: let it through now.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Only reached if the default action was blocked elsewhere: stop anyway,
    // with the status the shell reports for that signal.
    ::_exit(128 + signal);
}

// Stores the signal first, then looks: either this handler or the section
// that is ending sees it, never neither.
void onStopSignal(int signal) {
    g_heldSignal.store(signal);
    if (g_holding.load() > 0) return;
    if (const int held = g_heldSignal.exchange(0)) stopWith(held);
}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : kStopSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0) continue;
            if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = onStopSignal;
            action.sa_flags = SA_RESTART;
            sigemptyset(&action.sa_mask);
            for (int other : kStopSignals) sigaddset(&action.sa_mask, other);
            ::sigaction(signal, &action, nullptr);
        }
    });
}

}  // namespace

InFlightTemporary::InFlightTemporary(const std::filesystem::path& path) {
    installHandlers();
    const std::string& name = path.native();
    if (name.size() >= PATH_MAX) return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!g_slots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(g_slots[i].path, name.c_str(), name.size() + 1);
        g_slots[i].state.store(2);
        slot_ = i;
        return;
    }
}

InFlightTemporary::~InFlightTemporary() {
    if (slot_ >= 0) g_slots[slot_].state.store(0);
}

SignalsHeldBack::SignalsHeldBack() { g_holding.fetch_add(1); }

SignalsHeldBack::~SignalsHeldBack() {
    if (g_holding.fetch_sub(1) == 1)
        if (const int held = g_heldSignal.exchange(0)) stopWith(held);
}

}  // namespace vz
