#pragma once
// The initial codebook methods run by "Process": "Random from Image(s)",
// "Step Block brightness" and "Extract and prune similar". They fill the
// codebook of one block size from the training frames; redrawing the codebook
// view is the caller's job.
#include "training/random_source.h"
#include "workspace/workspace.h"

namespace vz {

// Whether the WorkBlock of `kind` lies farther than `threshold` (sum of absolute
// differences) from every codeword 0..n-1. False for n >= 256, true for n == 0.
bool IsDistinctBlock(const Workspace& ws, BlockKind kind, int n, int threshold);

// Number of different blocks among all grid cells of the first `frames`
// training frames.
int CountDistinctTrainingBlocks(const Workspace& ws, BlockKind kind, int frames);

// "Random from Image(s)": clears the codebook, then draws random cells of random
// training frames (the first `frames`) and keeps every block not yet in the codebook, until
// CodebookLimit + 1 codewords, the bound frames x P, or every distinct block
// of the training frames has been taken. Returns the number of codewords filled.
int CreateRandomCodebook(Workspace& ws, BlockKind kind, int frames, RandomSource& random);

// "Step Block brightness": clears the codebook, then codeword i = 0..CodebookLimit
// holds i x (255 div CodebookLimit) in every sample.
void CreateStepCodebook(Workspace& ws, BlockKind kind);

// "Extract and prune similar": from the SelectedCodeword on, stores every block of
// the first `frames` training frames (scan order) that lies farther than PruneThreshold from all
// codewords below the next free one, up to codeword 255. Returns the codewords written.
int CreateExtractedCodebook(Workspace& ws, BlockKind kind, int frames);

}  // namespace vz
