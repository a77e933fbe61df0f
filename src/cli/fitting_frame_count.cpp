#include "cli/fitting_frame_count.h"

#include <algorithm>
#include <memory>

#include "app/commands/process.h"
#include "app/commands/save_prg.h"
#include "app/controls.h"
#include "app/display.h"

namespace vz::cli {

std::optional<int> StepDownToFittingCount(int fitAsTrained, const std::function<int(int)>& heldAfterTraining) {
    // Each try is a whole training: a few only.
    int count = fitAsTrained;
    for (int t = 0; t < kFitTries && count >= 1; ++t) {
        const int held = heldAfterTraining(count);
        if (held >= count) return count;
        // If 40 frames hold 38, 38 is tried next and returned if all fit. A held count of 0 ends
        // the loop.
        count = std::min(count - 1, held);
    }
    return std::nullopt;
}

std::optional<int> VerifiedFittingFrameCount(const FitSearch& search, int fitAsTrained) {
    return StepDownToFittingCount(fitAsTrained, [&search](int count) {
        auto ws = std::make_unique<Workspace>(search.untrained);
        NullDisplay quiet;
        Application app(*ws, quiet);
        app.names = search.names;
        app.randomSeed = search.seed;
        SetAmountOfFrames(app, count);
        if (!Process(app)) return 0;
        // The whole check the save makes: memory, rate and colour timing.
        if (AnimationRefusal(app, search.framesPerSecond)) return count;
        // All in memory but refused (a picture late or torn): one fewer.
        return AnimationFramesThatFit(app, search.framesPerSecond).value_or(count - 1);
    });
}

}  // namespace vz::cli
