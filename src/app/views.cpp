/*
 * Paints the workspace's buffers into its pictures and calls changed() for each picture it
 * touches. Showing the 8x8 or 16x16 codebook, or refreshing from the source, goes on to the
 * matching C64 picture: the current data is taken in as input, then the C64 screen is read and
 * painted. The marking methods draw outlines over pixels already there, so they have to run after
 * the painting, which would cover them.
 */
#include "app/views.h"

#include "app/c64_screen.h"
#include "encoding/encode_frame.h"

namespace vz {

void Views::ShowSourceFrame() {
    ws_.picture(PictureId::Source).paintGrey(ws_.sourceFrame());
    changed(PictureId::Source);
}

void Views::ShowDestImage() {
    ws_.picture(PictureId::Dest).paintGrey(ws_.DestImage.data());
    changed(PictureId::Dest);
}

// The order matters: the reconstruction is painted after the encoding, and the C64 conversion
// comes last so that it takes in the new state.
void Views::RefreshFromSource() {
    ShowSourceFrame();
    EncodeFrame(ws_, ws_.settings.BlockMode);
    ShowDestImage();
    ConvertPictureToC64();
}

void Views::ShowCodebook8x8() {
    ws_.picture(PictureId::Codebook8x8).paintGrey(ws_.codebook(BlockKind::Char8x8).data());
    changed(PictureId::Codebook8x8);
    ConvertCodebook8x8ToC64();
}

void Views::ShowCodebook16x16() {
    ws_.picture(PictureId::Codebook16x16).paintGrey(ws_.codebook(BlockKind::Block16x16).data());
    changed(PictureId::Codebook16x16);
    ConvertCodebook16x16ToC64();
}

// Has no C64 counterpart among the pictures, so no conversion follows.
void Views::ShowCodebook24x21() {
    ws_.picture(PictureId::Codebook24x21).paintGrey(ws_.codebook(BlockKind::Sprite24x21).data());
    changed(PictureId::Codebook24x21);
}

void Views::ShowCodebook(BlockKind kind) {
    switch (kind) {
        case BlockKind::Char8x8: ShowCodebook8x8(); break;
        case BlockKind::Block16x16: ShowCodebook16x16(); break;
        default: ShowCodebook24x21(); break;
    }
}

// The inputs are taken in even when paintC64 returns early, so a screen computed later for a save
// starts from them. The two codebook conversions work the same way.
void Views::ConvertPictureToC64() {
    TakeInView(ws_);
    paintC64(PictureId::C64);
}

void Views::ConvertCodebook8x8ToC64() {
    TakeInCodebook8x8(ws_);
    paintC64(PictureId::C64Codebook8x8);
}

void Views::ConvertCodebook16x16ToC64() {
    TakeInCodebook16x16(ws_);
    paintC64(PictureId::C64Codebook16x16);
}

void Views::paintC64(PictureId id) {
    // Nobody looks at the C64 pictures of a run without a window until one
    // is saved: the screen is computed when a save reads it.
    if (!display_.showsPictures() && paintingForced_ == 0) return;
    // Stays behind the early return, because asking for the screen can cause it to be computed.
    const C64Screen& screen = C64ScreenOf(ws_);
    const SamplePlane& samples = id == PictureId::C64              ? screen.view
                                 : id == PictureId::C64Codebook8x8 ? screen.codebook8x8
                                                                   : screen.codebook16x16;
    // The 16x16 codebook has no colour buffer, hence the null. The other two may be empty, and
    // then the grey samples are painted instead.
    const std::vector<Colour>* colours = id == PictureId::C64              ? &screen.viewColour
                                         : id == PictureId::C64Codebook8x8 ? &screen.codebook8x8Colour
                                                                           : nullptr;
    if (colours && !colours->empty()) std::copy(colours->begin(), colours->end(), ws_.picture(id).pixels().begin());
    else ws_.picture(id).paintGrey(samples.data());
    changed(id);
}

// Marks the same tile in the grey and the C64 picture, which share one grid.
void Views::MarkCodeword8x8(int col, int row) {
    for (PictureId id : {PictureId::Codebook8x8, PictureId::C64Codebook8x8}) {
        ws_.picture(id).outline(col * 8, row * 8, 8, 8);
        changed(id);
    }
}

void Views::MarkCodeword16x16(int col, int row) {
    for (PictureId id : {PictureId::Codebook16x16, PictureId::C64Codebook16x16}) {
        ws_.picture(id).outline(col * 16, row * 16, 16, 16);
        changed(id);
    }
}

void Views::MarkCodeword24x21(int col, int row) {
    ws_.picture(PictureId::Codebook24x21).outline(col * 24, row * 21, 24, 21);
    changed(PictureId::Codebook24x21);
}

// Column and row count cells of w x h pixels: cell (3, 2) at 24x21 is outlined from pixel (72,
// 42).
void Views::markCell(int col, int row, int w, int h) {
    for (PictureId id : Workspace::kFramePictures) {
        ws_.picture(id).outline(col * w, row * h, w, h);
        changed(id);
    }
}

void Views::MarkCell8x8(int col, int row) { markCell(col, row, 8, 8); }
void Views::MarkCell16x16(int col, int row) { markCell(col, row, 16, 16); }
void Views::MarkCell24x21(int col, int row) { markCell(col, row, 24, 21); }

// The codebook pictures hold 16 codewords a row for 8x8 and 32 for the other kinds. Codeword 37 is
// therefore column 5, row 2 in the first and column 5, row 1 in the others.
void Views::MarkSelectedCodeword(BlockKind kind) {
    const int s = ws_.selectionOf(kind).SelectedCodeword;
    switch (kind) {
        case BlockKind::Char8x8: MarkCodeword8x8(s % 16, s / 16); break;
        case BlockKind::Block16x16: MarkCodeword16x16(s % 32, s / 32); break;
        default: MarkCodeword24x21(s % 32, s / 32); break;
    }
}

void Views::MarkSelectedCell(BlockKind kind) {
    const CellPos c = ws_.selectionOf(kind).SelectedCell;
    switch (kind) {
        case BlockKind::Char8x8: MarkCell8x8(c.col, c.row); break;
        // The selected cell is halved here because it counts in 8-pixel steps: (7, 4) becomes
        // block (3, 2), outlined from pixel (48, 32). Columns 6 and 7 mark the same block.
        case BlockKind::Block16x16: MarkCell16x16(c.col / 2, c.row / 2); break;
        default: MarkCell24x21(c.col, c.row); break;
    }
}

// Marks the cell of the current block mode only; selections of the other kinds are not drawn.
void Views::MarkSelection() { MarkSelectedCell(ws_.settings.BlockMode); }

}  // namespace vz
