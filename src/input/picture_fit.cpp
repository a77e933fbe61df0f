#include "input/picture_fit.h"

#include <QImageIOHandler>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "input/grey_capture.h"
#include "input/picture_reader.h"
#include "workspace/file_name_text.h"

namespace vz {

namespace {

struct GreyPlane {
    int width = 0, height = 0;
    std::vector<std::uint8_t> v;
};

GreyPlane greyOfPicture(const Picture& p) {
    GreyPlane g{p.width(), p.height(), std::vector<std::uint8_t>(std::size_t(p.width()) * p.height())};
    for (std::size_t i = 0; i < g.v.size(); ++i) g.v[i] = static_cast<std::uint8_t>(greyOf(p.pixels()[i]));
    return g;
}

// EXIF orientation as Qt reads it from the file: mirror and flip, then a
// quarter turn clockwise.
GreyPlane oriented(GreyPlane g, const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    const QImageIOHandler::Transformations t = reader.transformation();
    const bool mirror = t.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = t.testFlag(QImageIOHandler::TransformationFlip);
    const bool turn = t.testFlag(QImageIOHandler::TransformationRotate90);
    if (!mirror && !flip && !turn) return g;
    GreyPlane m = g;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            m.v[y * g.width + x] = g.v[(flip ? g.height - 1 - y : y) * g.width + (mirror ? g.width - 1 - x : x)];
    if (!turn) return m;
    GreyPlane r{m.height, m.width, std::vector<std::uint8_t>(m.v.size())};
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) r.v[y * r.width + x] = m.v[(m.height - 1 - x) * m.width + y];
    return r;
}

struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;

// A grey frame in libswscale's own layout: rows aligned and padded, and room
// past the last row, as its vector code reads and writes whole blocks.
FramePtr greyFrame(int width, int height) {
    FramePtr f(av_frame_alloc());
    if (!f) return f;
    f->format = AV_PIX_FMT_GRAY8;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f.get(), 0) < 0) return nullptr;
    return f;
}

GreyPlane scaled(const GreyPlane& in, int x0, int y0, int w, int h, int outW, int outH) {
    GreyPlane out{outW, outH, std::vector<std::uint8_t>(std::size_t(outW) * outH)};
    const FramePtr src = greyFrame(w, h), dst = greyFrame(outW, outH);
    SwsContext* sws = src && dst ? sws_getContext(w, h, AV_PIX_FMT_GRAY8, outW, outH, AV_PIX_FMT_GRAY8, SWS_LANCZOS,
                                                  nullptr, nullptr, nullptr)
                                 : nullptr;
    if (!sws) return out;
    // The part to scale, each row's padding filled with its last pixel: what
    // the scaler reads past the edge is defined and of the picture's own.
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = src->data[0] + std::ptrdiff_t(y) * src->linesize[0];
        const std::uint8_t* from = in.v.data() + std::size_t(y0 + y) * in.width + x0;
        std::copy_n(from, w, row);
        std::fill(row + w, row + src->linesize[0], from[w - 1]);
    }
    sws_scale(sws, src->data, src->linesize, 0, h, dst->data, dst->linesize);
    sws_freeContext(sws);
    for (int y = 0; y < outH; ++y)
        std::copy_n(dst->data[0] + std::ptrdiff_t(y) * dst->linesize[0], outW, out.v.data() + std::size_t(y) * outW);
    return out;
}

// The plane fitted into a W x H plane, black where it does not reach.
GreyPlane fittedPlane(const GreyPlane& g, FitKind fit, int W, int H, PictureArea* covered) {
    GreyPlane out{W, H, std::vector<std::uint8_t>(std::size_t(W) * H)};
    if (fit == FitKind::Cover) {
        // The centred part of the picture with the frame's shape.
        int w = g.width, h = g.height;
        if (std::int64_t(w) * H > std::int64_t(h) * W) w = std::max(1, int(std::int64_t(h) * W / H));
        else h = std::max(1, int(std::int64_t(w) * H / W));
        out = scaled(g, (g.width - w) / 2, (g.height - h) / 2, w, h, W, H);
        if (covered) *covered = {0, 0, W, H};
        return out;
    }
    const double scale = std::min(double(W) / g.width, double(H) / g.height);
    const int w = std::clamp(int(std::lround(g.width * scale)), 1, W);
    const int h = std::clamp(int(std::lround(g.height * scale)), 1, H);
    const GreyPlane s = scaled(g, 0, 0, g.width, g.height, w, h);
    const int x0 = (W - w) / 2, y0 = (H - h) / 2;
    if (covered) *covered = {x0, y0, w, h};
    for (int y = 0; y < h; ++y) std::copy_n(s.v.begin() + std::size_t(y) * w, w, out.v.begin() + std::size_t(y0 + y) * W + x0);
    return out;
}

void fitPlane(const GreyPlane& g, FitKind fit, Picture& target, PictureArea* covered) {
    const GreyPlane out = fittedPlane(g, fit, target.width(), target.height(), covered);
    for (std::size_t i = 0; i < out.v.size(); ++i) target.pixels()[i] = greyColour(out.v[i]);
}

// One channel of a picture (0 red, 1 green, 2 blue) as a plane.
GreyPlane channelOf(const Picture& p, int channel) {
    GreyPlane g{p.width(), p.height(), std::vector<std::uint8_t>(std::size_t(p.width()) * p.height())};
    for (std::size_t i = 0; i < g.v.size(); ++i) g.v[i] = static_cast<std::uint8_t>(p.pixels()[i] >> (8 * channel));
    return g;
}

// The colour picture fitted as the grey one is, each channel on its own.
template <typename Orient>
void fitColour(const Picture& p, FitKind fit, Picture& colour, Orient orient) {
    colour = Picture(kFrameWidth, kFrameHeight);
    for (int channel = 0; channel < 3; ++channel) {
        const GreyPlane out = fittedPlane(orient(channelOf(p, channel)), fit, kFrameWidth, kFrameHeight, nullptr);
        for (std::size_t i = 0; i < out.v.size(); ++i) colour.pixels()[i] |= Colour(out.v[i]) << (8 * channel);
    }
}

}  // namespace

Status LoadFittedPicture(const std::filesystem::path& file, FitKind fit, Picture& target, PictureArea* covered,
                         Picture* colour) {
    Picture full;
    if (Status s = ReadPicture(file, kMaxFittedSide, kMaxFittedSide, full); !s)
        return Status::failure("could not read " + FileNameText(file) + ": " + s.message);
    fitPlane(oriented(greyOfPicture(full), file), fit, target, covered);
    if (colour) fitColour(full, fit, *colour, [&](GreyPlane g) { return oriented(std::move(g), file); });
    return Status::success();
}

void FitPicture(const Picture& picture, FitKind fit, Picture& target, PictureArea* covered, Picture* colour) {
    if (picture.width() < 1 || picture.height() < 1) return;
    fitPlane(greyOfPicture(picture), fit, target, covered);
    if (colour) fitColour(picture, fit, *colour, [](GreyPlane g) { return g; });
}

void StretchLevels(Picture& grey, int top, PictureArea measured, Picture* colour) {
    if (measured.width <= 0 || measured.height <= 0) measured = {0, 0, grey.width(), grey.height()};
    std::array<int, 256> histogram{};
    for (int y = measured.y; y < measured.y + measured.height; ++y)
        for (int x = measured.x; x < measured.x + measured.width; ++x) ++histogram[greyOf(grey.pixel(x, y))];
    const long long n = static_cast<long long>(measured.width) * measured.height;
    auto percentile = [&](long long rank) {
        long long seen = 0;
        for (int v = 0; v < 256; ++v)
            if ((seen += histogram[v]) > rank) return v;
        return 255;
    };
    const int low = percentile(n / 100), high = percentile(n - 1 - n / 100);
    if (high <= low) return;
    const auto stretched = [&](int v) { return std::clamp((v - low) * top / (high - low), 0, top); };
    if (colour)
        for (Colour& c : colour->pixels()) c = rgbColour(stretched(redOf(c)), stretched(greenOf(c)), stretched(blueOf(c)));
    for (Colour& c : grey.pixels()) {
        const int v = std::clamp((greyOf(c) - low) * top / (high - low), 0, top);
        c = greyColour(v);
    }
}

}  // namespace vz
