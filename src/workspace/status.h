#pragma once
// Result of a command that can fail for reasons outside the program (files, input).
#include <string>
#include <utility>

namespace vz {

struct Status {
    bool ok = true;
    std::string message;  // human-readable reason when !ok

    static Status success() { return {}; }
    static Status failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace vz
