#pragma once
// A separate window with the C64 view and the codebooks enlarged 1x, 2x or 3x
// (pixels repeated, nothing smoothed), for small screens and close looks.
#include <QWidget>

#include "shell/picture_view.h"
#include "workspace/workspace.h"

class QScrollArea;

namespace vz::shell {

class ZoomedPictures final : public FrozenView {
public:
    static constexpr PictureId kShown[] = {PictureId::C64, PictureId::C64Codebook8x8, PictureId::C64Codebook16x16,
                                           PictureId::Codebook8x8, PictureId::Codebook16x16,
                                           PictureId::Codebook24x21};
    static constexpr int kGap = 8;

    ZoomedPictures(const Workspace& ws, QWidget* parent);
    void setFactor(int factor);
    int factor() const { return factor_; }
    // Where picture `id` is drawn, in this widget's coordinates.
    QRect placeOf(PictureId id) const;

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

private:
    ZoomedPictures* pictures_;
    QScrollArea* scroll_;
};

}  // namespace vz::shell
