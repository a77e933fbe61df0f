#include "app/commands/process.h"

#include <string>
#include <vector>

#include "encoding/encode_frame.h"
#include "training/clustering.h"
#include "training/initial_codebook.h"
#include "training/pair_reduction.h"
#include "training/random_source.h"
#include "training/training_blocks.h"

namespace vz {
namespace {

// Top-left pixel of cell n (scan order) of the grid of `g`.
void cellOrigin(const BlockGeometry& g, int n, int& x0, int& y0) {
    x0 = g.cellLeft(g.cellCx(n));
    y0 = g.cellTop(g.cellCy(n));
}

// Paints the square of cell n of the source view from the SourceFrame again,
// which removes an outline drawn into it.
void repaintCell(Workspace& ws, const BlockGeometry& g, int n) {
    int x0 = 0, y0 = 0;
    cellOrigin(g, n, x0, y0);
    Picture& source = ws.picture(PictureId::Source);
    const Sample* frame = ws.sourceFrame();
    for (int y = y0; y < y0 + g.height; ++y)
        for (int x = x0; x < x0 + g.width; ++x) source.setPixel(x, y, greyColour(frame[y * kFrameWidth + x]));
}

// White borders of the pair's cells in the source view, for the cells that lie
// in it (those of training frame 0).
void OutlineCells(Workspace& ws, const BlockGeometry& g, const CellPair& pair) {
    for (int c : {pair.first, pair.second}) {
        if (c >= g.cellCount()) continue;
        int x0 = 0, y0 = 0;
        cellOrigin(g, c, x0, y0);
        ws.picture(PictureId::Source).outline(x0, y0, g.width, g.height);
    }
}

// What the passes of pair reduction show: after each first-level pass the source
// view holds the SourceFrame with the two cells of the latest pair outlined
// (cells of later training frames are not in the view); the progress bar moves
// once per pass of every level. Only the previous pair's squares are repainted.
void showPairReduction(Application& app, BlockKind kind, const PairReductionResult& result) {
    Workspace& ws = app.ws;
    const BlockGeometry& g = geometry(kind);
    const int inView = g.cellCount();  // cells of training frame 0
    for (std::size_t level = 0; level < result.levels.size(); ++level) {
        const std::vector<CellPair>& pairs = result.levels[level];
        const int passes = int(pairs.size());
        for (int r = 0; r < passes; ++r) {
            app.views.progress(PairProgressValue(int(level), r, passes));
            if (level != 0) continue;
            if (r == 0) {
                app.views.ShowSourceFrame();
            } else {
                for (int c : {pairs[r - 1].first, pairs[r - 1].second})
                    if (c < inView) repaintCell(ws, g, c);
            }
            OutlineCells(ws, g, pairs[r]);
            app.views.changed(PictureId::Source);
        }
    }
}

// Step 2 of "Process": the initial codebook of `kind`. Every method acts on the
// codebook of the current block size, the one the user is looking at.
Status createInitialCodebook(Application& app, BlockKind kind) {
    Workspace& ws = app.ws;
    switch (ws.settings.InitMethod) {
        case InitMethod::Random: {
            RandomSource random(app.randomSeed);
            CreateRandomCodebook(ws, kind, ws.settings.trainingFrameCount(), random);
            app.randomSeed = random.state();  // the next run goes on with fresh draws
            app.views.ShowCodebook(kind);
            break;
        }
        case InitMethod::Step:
            CreateStepCodebook(ws, kind);
            app.views.ShowCodebook(kind);
            break;
        case InitMethod::Extract:
            CreateExtractedCodebook(ws, kind, ws.settings.trainingFrameCount());
            app.views.ShowCodebook(kind);
            break;
        case InitMethod::PairReduction: {
            PairReductionResult result;
            if (Status st = RunPairReduction(ws, kind, ws.settings.trainingFrameCount(), &result); !st) return st;
            showPairReduction(app, kind, result);
            break;  // the iterations or step 4 redraw the codebook view
        }
        default: break;  // "Use Current Codebook"
    }
    return Status::success();
}

}  // namespace

bool C64ScreenIgnoresGreyTraining(const Settings& s) {
    // In the 8x8 block mode only the 8x8 codebook is trained, which characters
    // trained in C64 greys never read (the 16x16 one would be).
    return s.look.trainIn == TrainIn::C64 && !s.look.inColour() && s.BlockMode == BlockKind::Char8x8;
}

Status ProcessRefusal(const Application& app) {
    const Settings& s = app.ws.settings;
    if (s.InitMethod != InitMethod::PairReduction) return Status::success();
    const int frames = s.trainingFrameCount();
    const int most = MaxPairReductionFrames(s.BlockMode);
    if (frames <= most) return Status::success();
    return Status::refusal(app.names.pairReduction + " takes at most " + std::to_string(most) +
                           " training frames in this block mode; " + app.names.lowerFrameCount + " (now " +
                           std::to_string(frames) + ")");
}

Status Process(Application& app) {
    Workspace& ws = app.ws;
    const Settings& s = ws.settings;
    if (s.SourceLoaded != 1) return Status::success();
    const BlockKind kind = s.BlockMode;

    // An oversized set of frames for pair reduction is refused before anything
    // has changed.
    if (Status st = ProcessRefusal(app); !st) return st;
    if (Status st = createInitialCodebook(app, kind); !st) return st;
    if (app.display.cancelRequested()) return Status::cancellation();
    app.views.MarkSelectedCodeword(kind);

    const int iterations = s.IterationCount;
    if (iterations <= 0) {
        app.views.ShowCodebook(kind);
    } else {
        const bool clustering = s.ClusteringMethod == ClusteringMethod::DirectCentroid ||
                                s.ClusteringMethod == ClusteringMethod::HoardAndMerge;
        const TrainingBlocks blocks = clustering ? TrainingBlocks::extract(ws, kind, s.trainingFrameCount()) : TrainingBlocks{};
        const int step = 255 / iterations;
        std::vector<int> choices;  // each block's nearest codeword in the last pass
        for (int i = 0; i < iterations; ++i) {
            if (app.display.cancelRequested()) return Status::cancellation();
            app.display.workStep({i + 1, iterations, 0, 0});
            app.views.progress(i * step);
            if (s.ClusteringMethod == ClusteringMethod::DirectCentroid) DirectCentroidPass(ws, kind, blocks, &choices);
            if (s.ClusteringMethod == ClusteringMethod::HoardAndMerge) HoardPass(ws, kind, blocks, &choices);
            app.views.ShowCodebook(kind);
        }
    }
    app.views.progress(0);
    if (app.display.cancelRequested()) return Status::cancellation();

    EncodeFrame(ws, kind);
    app.views.MarkSelectedCodeword(kind);
    app.views.ShowDestImage();
    app.views.ConvertPictureToC64();
    app.views.MarkSelectedCell(kind);
    return Status::success();
}

}  // namespace vz
