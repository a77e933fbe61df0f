/*
 * Builds the Workspace at its final sizes. The constructor copies the threshold tables into their
 * members, fills the reconstruction, codebooks and block buffers with zeros, and gives each
 * PictureId a black Picture.
 */
#include "workspace/workspace.h"

namespace vz {

namespace {

// Each value from 0 to 15 occurs once.
constexpr std::array<std::array<int, 4>, 4> kDither4x4{{
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
}};

// Three rows of four columns; each value from 0 to 11 occurs once.
constexpr std::array<std::array<int, 4>, 3> kDither3x4{{
    {2, 9, 0, 6},
    {11, 5, 8, 3},
    {7, 1, 4, 10},
}};

constexpr std::array<std::array<int, 8>, 8> kDither8x8{{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

}  // namespace

Workspace::Workspace()
    : FrameStore(std::size_t(kFrameSlots) * kFrameSlotSize),  // all zero, see FrameSamples
      Dither4x4(kDither4x4),
      Dither3x4(kDither3x4),
      Dither8x8(kDither8x8) {
    DestImage.assign(kFrameSamples, 0);
    for (BlockKind k : kAllBlockKinds) {
        const BlockGeometry& g = geometry(k);
        Codebook[index(k)].assign(g.codebookSamples(), 0);
        WorkBlock[index(k)].assign(g.samples, 0);
    }
    // Replaces the 0 x 0 picture that the array starts with.
    auto make = [this](PictureId id, int w, int h) { picture(id) = Picture(w, h); };
    make(PictureId::Source, kFrameWidth, kFrameHeight);
    make(PictureId::Dest, kFrameWidth, kFrameHeight);
    make(PictureId::Codebook8x8, 128, 128);
    make(PictureId::Codebook16x16, 512, 128);
    make(PictureId::C64, kFrameWidth, kFrameHeight);
    make(PictureId::C64Codebook8x8, 128, 128);
    make(PictureId::C64Codebook16x16, 512, 128);
    // Room for 256 blocks of 24x21: 768 / 24 = 32 across, 168 / 21 = 8 down.
    make(PictureId::Codebook24x21, 768, 168);
    // The banner is decoded by the application at start-up; it starts black.
    make(PictureId::Banner, 1030, 54);
}

}  // namespace vz
