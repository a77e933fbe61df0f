#pragma once
// A separate window with the C64 view and the codebooks enlarged 1x, 2x or 3x
// (pixels repeated, nothing smoothed), each under its name, for small screens
// and close looks. It opens beside the main window and takes Ctrl+1..3 itself.
#include <array>
#include <string_view>

#include <QWidget>

#include "shell/picture_view.h"
#include "workspace/workspace.h"

class QAction;
class QScrollArea;

namespace vz::shell {

class ZoomedPictures final : public FrozenView {
public:
    struct Shown {
        PictureId id;
        std::string_view label;
    };
    static constexpr Shown kShown[] = {{PictureId::C64, "C64 image"},
                                       {PictureId::C64Codebook8x8, "C64 codebook 8x8"},
                                       {PictureId::C64Codebook16x16, "C64 codebook 16x16"},
                                       {PictureId::Codebook8x8, "Codebook 8x8"},
                                       {PictureId::Codebook16x16, "Codebook 16x16"},
                                       {PictureId::Codebook24x21, "Codebook 24x21"}};
    static constexpr int kGap = 8;
    static constexpr int kLabelHeight = 16;  // above each picture

    ZoomedPictures(const Workspace& ws, QWidget* parent);
    void setFactor(int factor);
    int factor() const { return factor_; }
    // Where picture `id` is drawn, in this widget's coordinates.
    QRect placeOf(PictureId id) const;
    // Where its name is written, just above it.
    QRect labelOf(PictureId id) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Workspace& ws_;
    int factor_ = 2;
};

class ZoomWindow final : public QWidget {
public:
    ZoomWindow(const Workspace& ws, QWidget* parent);
    ZoomedPictures* pictures() const { return pictures_; }
    // Ctrl+1..3 while this window has the focus.
    QAction* zoomAction(int factor) const { return zoomActions_.at(std::size_t(factor - 1)); }
    // Shows it beside `main` (a frame on the screen), on its first showing.
    void showBeside(QWidget* main);

private:
    ZoomedPictures* pictures_;
    QScrollArea* scroll_;
    std::array<QAction*, 3> zoomActions_{};
    bool placed_ = false;
};

}  // namespace vz::shell
