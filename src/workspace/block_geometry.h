#pragma once
// The three block sizes and everything that differs between them: block shape,
// codebook picture layout and the fixed cell grid over a 320x200 frame.
#include <array>

namespace vz {

enum class BlockKind : int { Char8x8 = 0, Block16x16 = 1, Sprite24x21 = 2 };
inline constexpr int kBlockKindCount = 3;
inline constexpr std::array<BlockKind, 3> kAllBlockKinds{BlockKind::Char8x8, BlockKind::Block16x16,
                                                         BlockKind::Sprite24x21};

inline constexpr int kFrameWidth = 320;
inline constexpr int kFrameHeight = 200;
inline constexpr int kFrameSamples = kFrameWidth * kFrameHeight;
inline constexpr int kCodewordCount = 256;
inline constexpr int kMaxBlockSamples = 24 * 21;

struct BlockGeometry {
    BlockKind kind;
    int width, height, samples;
    int codebookWidth, codebookHeight, tilesPerRow;
    int gridCols, gridRows;  // cells per row / rows of cells
    int cxStep, cyStep;      // grid step in cell coordinates
    bool cyInPixels;         // 24x21: cy counts pixel rows, otherwise 8-pixel rows

    constexpr int cellCount() const { return gridCols * gridRows; }
    constexpr int codebookSamples() const { return codebookWidth * codebookHeight; }
    // First sample of codeword i inside the codebook picture.
    constexpr int codewordBase(int i) const {
        return (i % tilesPerRow) * width + (i / tilesPerRow) * height * codebookWidth;
    }
    constexpr int codewordX(int i) const { return (i % tilesPerRow) * width; }
    constexpr int codewordY(int i) const { return (i / tilesPerRow) * height; }
    // Cell coordinates of the n-th cell in scan order (row by row, left to right).
    constexpr int cellCx(int n) const { return (n % gridCols) * cxStep; }
    constexpr int cellCy(int n) const { return (n / gridCols) * cyStep; }
    constexpr int cellLeft(int cx) const { return cx * 8; }
    constexpr int cellTop(int cy) const { return cyInPixels ? cy : cy * 8; }
    // First sample of the cell inside a 320-wide frame.
    constexpr int cellOffset(int cx, int cy) const { return cellTop(cy) * kFrameWidth + cellLeft(cx); }
};

inline constexpr BlockGeometry kGeometry8x8{BlockKind::Char8x8, 8, 8, 64, 128, 128, 16, 40, 25, 1, 1, false};
inline constexpr BlockGeometry kGeometry16x16{BlockKind::Block16x16, 16, 16, 256, 512, 128, 32, 20, 12, 2, 2, false};
inline constexpr BlockGeometry kGeometry24x21{BlockKind::Sprite24x21, 24, 21, 504, 768, 168, 32, 13, 9, 3, 21, true};

constexpr const BlockGeometry& geometry(BlockKind kind) {
    switch (kind) {
        case BlockKind::Char8x8: return kGeometry8x8;
        case BlockKind::Block16x16: return kGeometry16x16;
        default: return kGeometry24x21;
    }
}

constexpr int index(BlockKind kind) { return static_cast<int>(kind); }

}  // namespace vz
