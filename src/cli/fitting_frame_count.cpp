#include "cli/fitting_frame_count.h"

#include <algorithm>
#include <memory>

#include "app/commands/process.h"
#include "app/commands/save_prg.h"
#include "app/controls.h"
#include "app/display.h"

namespace vz::cli {

namespace {

// Each try is a whole training: a few only.
constexpr int kTries = 3;

}  // namespace

std::optional<int> VerifiedFittingFrameCount(const FitSearch& search, int fitAsTrained) {
    int count = fitAsTrained;
    for (int t = 0; t < kTries && count >= 1; ++t) {
        auto ws = std::make_unique<Workspace>(search.untrained);
        NullDisplay quiet;
        Application app(*ws, quiet);
        app.names = search.names;
        app.randomSeed = search.seed;
        SetAmountOfFrames(app, count);
        if (!Process(app)) return std::nullopt;
        const std::optional<int> held = AnimationFramesThatFit(app, search.framesPerSecond);
        if (!held) return count;
        count = std::min(count - 1, *held);
    }
    return std::nullopt;
}

}  // namespace vz::cli
