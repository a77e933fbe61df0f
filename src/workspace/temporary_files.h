#pragma once
// Temporary files of saves in progress, and what becomes of them when the
// process is told to stop (SIGINT, SIGTERM, SIGHUP): they are removed, then the
// signal takes its usual course. A signal that arrives while a save rewrites a
// file in place waits until the file is whole again.
#include <filesystem>

namespace vz {

// While alive, `path` is removed if the process is stopped by one of those
// signals. The handlers are installed with the first one, for each signal
// whose action is still the default; a program's own handler is left alone.
class InFlightTemporary {
public:
    explicit InFlightTemporary(const std::filesystem::path& path);
    ~InFlightTemporary();
    InFlightTemporary(const InFlightTemporary&) = delete;
    InFlightTemporary& operator=(const InFlightTemporary&) = delete;

private:
    int slot_ = -1;  // -1 when every slot was taken: the file is then not removed on a signal
};

// While alive, those signals are held back; the last one to end delivers them.
class SignalsHeldBack {
public:
    SignalsHeldBack();
    ~SignalsHeldBack();
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;
};

}  // namespace vz
