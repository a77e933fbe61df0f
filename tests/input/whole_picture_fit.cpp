/*
 * Fits a picture into a target step by step, one 8-bit plane at a time, to give a result others
 * can be compared with. Both public functions end in fitAll(), which sends each plane through
 * planeOf(), oriented() and fitted(), and fitted() leaves the resampling to scaled(). Grey is
 * taken from the full-size pixels and scaled as a plane of its own, not worked out from scaled
 * colours. The colour picture is optional and takes three more passes.
 */
#include "whole_picture_fit.h"

#include <QImageIOHandler>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "input/grey_capture.h"
#include "input/picture_reader.h"

namespace vz::test {
namespace {

struct Plane {
    int width = 0, height = 0;
    std::vector<std::uint8_t> v;
};

// The cast keeps the low byte after the shift: for 0x123456, channel 0 gives 0x56, 1 gives 0x34
// and 2 gives 0x12. fitAll() shifts back by the same amounts.
Plane planeOf(const Picture& p, int channel) {  // 0..2 a channel, 3 the grey
    Plane g{p.width(), p.height(), std::vector<std::uint8_t>(std::size_t(p.width()) * p.height())};
    for (std::size_t i = 0; i < g.v.size(); ++i)
        g.v[i] = static_cast<std::uint8_t>(channel == 3 ? greyOf(p.pixels()[i]) : p.pixels()[i] >> (8 * channel));
    return g;
}

// Mirror and flip come before the quarter turn, as Qt defines it; swapping the order would turn
// some EXIF orientations the wrong way.
Plane oriented(Plane g, QImageIOHandler::Transformations t) {
    const bool mirror = t.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = t.testFlag(QImageIOHandler::TransformationFlip);
    const bool turn = t.testFlag(QImageIOHandler::TransformationRotate90);
    Plane m = g;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            m.v[y * g.width + x] = g.v[(flip ? g.height - 1 - y : y) * g.width + (mirror ? g.width - 1 - x : x)];
    if (!turn) return m;
    Plane r{m.height, m.width, std::vector<std::uint8_t>(m.v.size())};
    // Turns clockwise: the bottom-left pixel of m lands at the top left of r, and width and height
    // change places.
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) r.v[y * r.width + x] = m.v[(m.height - 1 - x) * m.width + y];
    return r;
}

struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

FramePtr greyFrame(int width, int height) {
    FramePtr f(av_frame_alloc());
    f->format = AV_PIX_FMT_GRAY8;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f.get(), 0) < 0) return nullptr;
    return f;
}

// Scales the w x h part of the plane at (x0, y0), which must lie inside it. The part is copied to
// a frame of its own, so the filter cannot blend in pixels from outside the crop.
Plane scaled(const Plane& in, int x0, int y0, int w, int h, int outW, int outH) {
    Plane out{outW, outH, std::vector<std::uint8_t>(std::size_t(outW) * outH)};
    const FramePtr src = greyFrame(w, h), dst = greyFrame(outW, outH);
    SwsContext* sws =
        sws_getContext(w, h, AV_PIX_FMT_GRAY8, outW, outH, AV_PIX_FMT_GRAY8, SWS_LANCZOS, nullptr, nullptr, nullptr);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = src->data[0] + std::ptrdiff_t(y) * src->linesize[0];
        const std::uint8_t* from = in.v.data() + std::size_t(y0 + y) * in.width + x0;
        std::copy_n(from, w, row);
        // Repeats the last pixel through the row's padding, so a scaler that reads past the width
        // meets the edge value and not leftover memory.
        std::fill(row + w, row + src->linesize[0], from[w - 1]);
    }
    sws_scale(sws, src->data, src->linesize, 0, h, dst->data, dst->linesize);
    sws_freeContext(sws);
    for (int y = 0; y < outH; ++y)
        std::copy_n(dst->data[0] + std::ptrdiff_t(y) * dst->linesize[0], outW, out.v.data() + std::size_t(y) * outW);
    return out;
}

Plane fitted(const Plane& g, FitKind fit, int W, int H, PictureArea* covered) {
    Plane out{W, H, std::vector<std::uint8_t>(std::size_t(W) * H)};
    if (fit == FitKind::Cover) {
        int w = g.width, h = g.height;
        // Compares the shapes by cross-multiplying in 64 bits and trims the side that is too long.
        // For 400x200 into 320x200, 80000 > 64000, so w becomes 320 and the crop starts at x = 40.
        // The max keeps a very thin picture from being cut to nothing.
        if (std::int64_t(w) * H > std::int64_t(h) * W) w = std::max(1, int(std::int64_t(h) * W / H));
        else h = std::max(1, int(std::int64_t(w) * H / W));
        if (covered) *covered = {0, 0, W, H};
        return scaled(g, (g.width - w) / 2, (g.height - h) / 2, w, h, W, H);
    }
    // The smaller ratio lets the whole picture fit: 400x200 into 320x200 scales by 0.8 to 320x160,
    // placed at y = 20. The bands around it keep the zeros out was created with.
    const double scale = std::min(double(W) / g.width, double(H) / g.height);
    const int w = std::clamp(int(std::lround(g.width * scale)), 1, W);
    const int h = std::clamp(int(std::lround(g.height * scale)), 1, H);
    const Plane s = scaled(g, 0, 0, g.width, g.height, w, h);
    const int x0 = (W - w) / 2, y0 = (H - h) / 2;
    if (covered) *covered = {x0, y0, w, h};
    for (int y = 0; y < h; ++y) std::copy_n(s.v.begin() + std::size_t(y) * w, w, out.v.begin() + std::size_t(y0 + y) * W + x0);
    return out;
}

void fitAll(const Picture& p, QImageIOHandler::Transformations t, FitKind fit, Picture& target, PictureArea* covered,
            Picture* colour) {
    const Plane grey = fitted(oriented(planeOf(p, 3), t), fit, target.width(), target.height(), covered);
    for (std::size_t i = 0; i < grey.v.size(); ++i) target.pixels()[i] = greyColour(grey.v[i]);
    if (!colour) return;
    *colour = Picture(kFrameWidth, kFrameHeight);
    // These passes use the fixed frame size, whatever the target's, and pass no area, so covered
    // keeps what the grey pass stored.
    for (int channel = 0; channel < 3; ++channel) {
        const Plane c = fitted(oriented(planeOf(p, channel), t), fit, kFrameWidth, kFrameHeight, nullptr);
        for (std::size_t i = 0; i < c.v.size(); ++i) colour->pixels()[i] |= Colour(c.v[i]) << (8 * channel);
    }
}

}  // namespace

// The caller sets the target's size beforehand, as that decides the fit. If reading fails, the
// status is returned with target, covered and colour untouched.
Status WholePictureFit(const std::filesystem::path& file, FitKind fit, Picture& target, PictureArea* covered,
                       Picture* colour) {
    Picture full;
    if (Status s = ReadWholePicture(file, kMaxFittedSide, full); !s) return s;
    fitAll(full, QImageReader(QString::fromStdString(file.string())).transformation(), fit, target, covered, colour);
    return Status::success();
}

void WholePictureFit(const Picture& picture, FitKind fit, Picture& target, PictureArea* covered, Picture* colour) {
    fitAll(picture, {}, fit, target, covered, colour);
}

}  // namespace vz::test
