#pragma once
// With --process, the frames that fit in the C64's memory depend on the
// training, which depends on the frame count: the count a refusal names is
// tried again, trained over that many frames, before it is named.
#include <cstdint>
#include <functional>
#include <optional>

#include "app/application.h"

namespace vz::cli {

struct FitSearch {
    const Workspace& untrained;  // as the loads left it, before "Process"
    const SettingNames& names;
    std::uint64_t seed;          // of "Random from Image(s)", as the run had it
    int framesPerSecond;
};

// The largest frame count found, at most `fitAsTrained` (what fits of the
// frames as trained over all of them), for which "Process" over that many
// frames on a copy of the workspace gives a player that the save takes: all
// of them in memory, each picture in time at the rate.
// A few tries, each stepping down to what the last training held; nullopt
// when none of them fits.
std::optional<int> VerifiedFittingFrameCount(const FitSearch& search, int fitAsTrained);

// The steps of that search: `heldAfterTraining(count)` trains over `count`
// frames and says how many of them the player holds (`count` when the save
// takes them, fewer when it does not, 0 when the training is refused). At most
// kFitTries calls.
inline constexpr int kFitTries = 3;
std::optional<int> StepDownToFittingCount(int fitAsTrained, const std::function<int(int)>& heldAfterTraining);

}  // namespace vz::cli
