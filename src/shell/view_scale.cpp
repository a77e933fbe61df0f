/*
 * Computes where each control goes when the source and C64 pictures are enlarged. Every control
 * belongs to a block, and CornersAt works out the blocks' new corners; PlaceAt then shifts a
 * control by its block's move, or sends it through InPictureBlock if it sits around a picture.
 * Scale 1 skips all this and uses the control table as it stands. ViewScaleFor tries the sizes
 * from LayoutSize, so both must agree on the corners.
 */
#include "shell/view_scale.h"

#include <algorithm>
#include <array>

#include "shell/control_layout.h"

namespace vz::shell {

namespace {

// Controls that move together; a picture block also grows with its picture.
enum class Block { Top, Source, C64, Dest, Codebooks, Settings, Progress };

// A control not named here counts as Settings and moves with that block.
constexpr std::array<Block, kControlCount> kBlockOf = [] {
    std::array<Block, kControlCount> b{};
    b.fill(Block::Settings);
    for (int i : {15, 16, 17, 18, 31}) b[i] = Block::Top;  // banner and frame counters
    for (int i : {1, 3}) b[i] = Block::Source;
    for (int i : {19, 20, 22}) b[i] = Block::C64;
    for (int i : {2, 4, 21}) b[i] = Block::Dest;
    for (int i : {5, 6, 13, 14, 23, 24, 41, 42, 43, 44, 53, 54, 55}) b[i] = Block::Codebooks;
    b[id::ProgressBar] = Block::Progress;
    return b;
}();

// Each block's corner in the fixed layout (a picture block's: its frame's),
// and the size of the codebook and settings blocks.
constexpr QPoint kSourceFrame(10, 80), kC64Frame(710, 80), kDestFrame(360, 80);
constexpr QPoint kCodebooksCorner(10, 306), kSettingsCorner(710, 318);
constexpr QSize kCodebooksSize(784, 518), kSettingsSize(336, 332);
constexpr QSize kPicture(320, 200), kFrame(336, 216);
constexpr int kGap = 14, kCaption = 20, kMargin = 8;

struct Corners {
    QPoint source, c64, dest, codebooks, settings;
    QSize size;  // without the progress bar
};

// Source and C64 stack at the left, with the other blocks beside them. At scale 2 the frames are
// 656 x 416, so C64 lands at (10, 522), the codebooks at (680, 60), the destination at (680, 606)
// and the settings at (1030, 606); the size is 1472 x 938.
Corners CornersAt(int scale) {
    const int frameW = kFrame.width() + kPicture.width() * (scale - 1);
    const int frameH = kFrame.height() + kPicture.height() * (scale - 1);
    Corners c;
    c.source = kSourceFrame;
    c.c64 = {kSourceFrame.x(), kSourceFrame.y() + frameH + kGap + kCaption - kMargin};
    const int beside = kSourceFrame.x() + frameW + kGap;
    c.codebooks = {beside, kSourceFrame.y() - kCaption};
    c.dest = {beside, c.codebooks.y() + kCodebooksSize.height() + kCaption + kMargin};
    c.settings = {beside + kFrame.width() + kGap, c.dest.y()};
    const int right = std::max(beside + kCodebooksSize.width(), c.settings.x() + kSettingsSize.width());
    const int bottom = std::max({c.c64.y() + frameH, c.dest.y() + kFrame.height(),
                                 c.settings.y() + kSettingsSize.height()});
    c.size = {right + kMargin, bottom};
    return c;
}

constexpr int kProgressHeight = 20, kProgressGap = 6;

// `r`, a control of a picture block, in a frame moved to `corner` and grown
// for a picture enlarged `k` times.
QRect InPictureBlock(const QRect& r, QPoint classicFrame, QPoint corner, int k) {
    const QPoint offset = r.topLeft() - classicFrame;
    const QSize grow(kPicture.width() * (k - 1), kPicture.height() * (k - 1));
    // Frame, picture and caption are told apart by size alone, so a control in a picture block
    // with another size is treated as a caption.
    if (r.size() == kFrame) return {corner, r.size() + grow};
    if (r.size() == kPicture) return {corner + offset, r.size() * k};
    // The caption, centred over the grown frame.
    if (k == 1) return {corner + offset, r.size()};
    return {corner.x() + (kFrame.width() + grow.width() - r.width()) / 2, corner.y() + offset.y(), r.width(),
            r.height()};
}

}  // namespace

int PictureScaleAt(int id, int scale) {
    if (id < 0 || id >= kControlCount) return 1;
    const Block b = kBlockOf[std::size_t(id)];
    return (b == Block::Source || b == Block::C64) ? std::clamp(scale, 1, kMaxViewScale) : 1;
}

QRect PlaceAt(int id, int scale) {
    const ControlSpec& c = ControlTable().at(std::size_t(id));
    const QRect classic(c.x, c.y, c.width, c.height);
    scale = std::clamp(scale, 1, kMaxViewScale);
    if (scale == 1) return classic;
    const Corners at = CornersAt(scale);
    switch (kBlockOf[std::size_t(id)]) {
        case Block::Top: return classic;
        case Block::Source: return InPictureBlock(classic, kSourceFrame, at.source, scale);
        case Block::C64: return InPictureBlock(classic, kC64Frame, at.c64, scale);
        // The destination picture is moved but never enlarged, hence the factor 1.
        case Block::Dest: return InPictureBlock(classic, kDestFrame, at.dest, 1);
        case Block::Codebooks: return classic.translated(at.codebooks - kCodebooksCorner);
        case Block::Settings: return classic.translated(at.settings - kSettingsCorner);
        case Block::Progress: break;
    }
    // The bar runs below all blocks: at scale 2 it starts at y 944 and is 1468 wide.
    return {0, at.size.height() + kProgressGap, at.size.width() - 4, kProgressHeight};
}

QSize LayoutSize(int scale, int classicHeight) {
    scale = std::clamp(scale, 1, kMaxViewScale);
    if (scale == 1) return {kClientWidth, classicHeight};
    const QSize size = CornersAt(scale).size;
    return {size.width(), size.height() + kProgressGap + kProgressHeight};
}

// Tries the largest scale first. In a room of 1920 x 1080, scale 3 needs 1792 x 1364 and is too
// tall, while scale 2 needs 1472 x 964 and is chosen.
int ViewScaleFor(QSize room, int classicHeight) {
    for (int scale = kMaxViewScale; scale > 1; --scale) {
        const QSize need = LayoutSize(scale, classicHeight);
        if (need.width() <= room.width() && need.height() <= room.height()) return scale;
    }
    return 1;
}

}  // namespace vz::shell
