#pragma once
// Result of a command that can fail for reasons outside the program (files,
// input), or that refuses a workload or a combination of settings.
#include <string>
#include <utility>

namespace vz {

struct Status {
    bool ok = true;
    std::string message;  // human-readable reason when !ok
    bool refused = false;  // the settings or the workload were refused, no file was at fault
    bool cancelled = false;  // the user stopped it; whatever it changed has been put back


    static Status success() { return {}; }
    static Status failure(std::string why) { return {false, std::move(why)}; }
    static Status refusal(std::string why) { return {false, std::move(why), true}; }
    static Status cancellation() { return {false, "stopped by the user", false, true}; }
    explicit operator bool() const { return ok; }
};

}  // namespace vz
