#pragma once
// Painting of Workspace buffers into the core pictures, the white selection
// outlines, and the refreshes that chain encode and conversion.
#include "app/display.h"
#include "workspace/workspace.h"

namespace vz {

class Views {
public:
    Views(Workspace& ws, Display& display) : ws_(ws), display_(display) {}

    void ShowSourceFrame();
    void ShowDestImage();
    void RefreshFromSource();
    void ShowCodebook8x8();
    void ShowCodebook16x16();
    void ShowCodebook24x21();
    void ShowCodebook(BlockKind kind);

    void ConvertPictureToC64();
    void ConvertCodebook8x8ToC64();
    void ConvertCodebook16x16ToC64();

    void MarkCodeword8x8(int col, int row);
    void MarkCodeword16x16(int col, int row);
    void MarkCodeword24x21(int col, int row);
    void MarkCell8x8(int col, int row);
    void MarkCell16x16(int col, int row);
    void MarkCell24x21(int col, int row);

    // Outline of the selected codeword of `kind` in its codebook view(s).
    void MarkSelectedCodeword(BlockKind kind);
    // Outline of the SelectedCell of `kind` (16x16 halved) in the frame views.
    void MarkSelectedCell(BlockKind kind);
    void MarkSelection();  // MarkSelectedCell for the current BlockMode

    void changed(PictureId id) { display_.pictureChanged(id); }
    // Runs `paint` with the C64 pictures painted even where the display shows
    // none (a picture save).
    template <typename Paint>
    void paintingAnyway(Paint paint) {
        ++paintingForced_;
        paint();
        --paintingForced_;
    }
    void progress(int value) { display_.progressChanged(value); }

private:
    void markCell(int col, int row, int w, int h);
    void paintC64(PictureId id);  // from the C64 screen
    Workspace& ws_;
    Display& display_;
    int paintingForced_ = 0;
};

}  // namespace vz
