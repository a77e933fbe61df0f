#include "input/picture_fit.h"

#include <QImageIOHandler>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "input/grey_capture.h"
#include "input/picture_reader.h"
#include "workspace/file_name_text.h"

namespace vz {

namespace {

// EXIF orientation as Qt reads it from the file: mirror and flip, then a
// quarter turn clockwise.
struct Orientation {
    bool mirror = false, flip = false, turn = false;
    bool none() const { return !mirror && !flip && !turn; }
};

Orientation orientationOf(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.string()));
    const QImageIOHandler::Transformations t = reader.transformation();
    return {t.testFlag(QImageIOHandler::TransformationMirror), t.testFlag(QImageIOHandler::TransformationFlip),
            t.testFlag(QImageIOHandler::TransformationRotate90)};
}

// The planes a fit scales, each on its own: the grey and the three channels.
enum class Plane { Grey, Red, Green, Blue };
constexpr Plane kColourPlanes[] = {Plane::Red, Plane::Green, Plane::Blue};

std::uint8_t sampleOf(Colour c, Plane plane) {
    return static_cast<std::uint8_t>(plane == Plane::Grey ? greyOf(c) : c >> (8 * (int(plane) - 1)));
}

// The picture as oriented, read in place: pixel (x, y) of the turned and
// mirrored picture without making it.
class OrientedPicture {
public:
    OrientedPicture(const Picture& p, Orientation o) : p_(p), o_(o) {}
    int width() const { return o_.turn ? p_.height() : p_.width(); }
    int height() const { return o_.turn ? p_.width() : p_.height(); }
    const Picture& picture() const { return p_; }
    Orientation orientation() const { return o_; }
    Colour at(int x, int y) const {
        const int u = o_.turn ? y : x, v = o_.turn ? p_.height() - 1 - x : y;
        return p_.pixel(o_.mirror ? p_.width() - 1 - u : u, o_.flip ? p_.height() - 1 - v : v);
    }

private:
    const Picture& p_;
    Orientation o_;
};

// Which part of the oriented picture is scaled to what size, and where that
// lands in the W x H frame (black around it).
struct FitGeometry {
    int x0 = 0, y0 = 0, width = 0, height = 0;  // the part scaled
    int outWidth = 0, outHeight = 0;            // its size scaled
    int atX = 0, atY = 0;                       // its top-left in the frame
};

FitGeometry geometryOf(int pictureWidth, int pictureHeight, FitKind fit, int W, int H) {
    if (fit == FitKind::Cover) {
        // The centred part of the picture with the frame's shape.
        int w = pictureWidth, h = pictureHeight;
        if (std::int64_t(w) * H > std::int64_t(h) * W) w = std::max(1, int(std::int64_t(h) * W / H));
        else h = std::max(1, int(std::int64_t(w) * H / W));
        return {(pictureWidth - w) / 2, (pictureHeight - h) / 2, w, h, W, H, 0, 0};
    }
    const double scale = std::min(double(W) / pictureWidth, double(H) / pictureHeight);
    const int w = std::clamp(int(std::lround(pictureWidth * scale)), 1, W);
    const int h = std::clamp(int(std::lround(pictureHeight * scale)), 1, H);
    return {0, 0, pictureWidth, pictureHeight, w, h, (W - w) / 2, (H - h) / 2};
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

struct ContextFreer {
    void operator()(SwsContext* c) const { sws_freeContext(c); }
};

// One Lanczos scaler for all the planes of a fit: they share their sizes, so
// the filter is made once and each plane goes through the same frames.
class PlaneScaler {
public:
    explicit PlaneScaler(const FitGeometry& g)
        : g_(g), src_(greyFrame(g.width, g.height)), dst_(greyFrame(g.outWidth, g.outHeight)) {
        if (src_ && dst_)
            sws_.reset(sws_getContext(g.width, g.height, AV_PIX_FMT_GRAY8, g.outWidth, g.outHeight,
                                      AV_PIX_FMT_GRAY8, SWS_LANCZOS, nullptr, nullptr, nullptr));
    }

    // The plane's part of the picture scaled, written into the W-wide
    // `frame` at the geometry's place; nothing written without a scaler.
    template <typename Write>
    void scale(const OrientedPicture& picture, Plane plane, int W, Write write) {
        if (!sws_) return;
        fill(picture, plane);
        sws_scale(sws_.get(), src_->data, src_->linesize, 0, g_.height, dst_->data, dst_->linesize);
        for (int y = 0; y < g_.outHeight; ++y) {
            const std::uint8_t* row = dst_->data[0] + std::ptrdiff_t(y) * dst_->linesize[0];
            const std::size_t at = std::size_t(g_.atY + y) * W + g_.atX;
            for (int x = 0; x < g_.outWidth; ++x) write(at + x, row[x]);
        }
    }

private:
    // The part to scale, each row's padding filled with its last pixel: what
    // the scaler reads past the edge is defined and of the picture's own.
    void fill(const OrientedPicture& picture, Plane plane) {
        const int w = g_.width;
        for (int y = 0; y < g_.height; ++y) {
            std::uint8_t* row = src_->data[0] + std::ptrdiff_t(y) * src_->linesize[0];
            if (picture.orientation().none()) {
                const Colour* from = picture.picture().pixels().data() +
                                     std::size_t(g_.y0 + y) * picture.picture().width() + g_.x0;
                for (int x = 0; x < w; ++x) row[x] = sampleOf(from[x], plane);
            } else {
                for (int x = 0; x < w; ++x) row[x] = sampleOf(picture.at(g_.x0 + x, g_.y0 + y), plane);
            }
            std::fill(row + w, row + src_->linesize[0], row[w - 1]);
        }
    }

    FitGeometry g_;
    FramePtr src_, dst_;
    std::unique_ptr<SwsContext, ContextFreer> sws_;
};

// The grey picture fitted into `target`, and its colour, when asked, into
// `colour` (320x200), each channel fitted alike.
void fitInto(const OrientedPicture& picture, FitKind fit, Picture& target, PictureArea* covered, Picture* colour) {
    const int W = target.width(), H = target.height();
    const FitGeometry g = geometryOf(picture.width(), picture.height(), fit, W, H);
    if (covered) *covered = {g.atX, g.atY, g.outWidth, g.outHeight};
    PlaneScaler scaler(g);
    std::fill(target.pixels().begin(), target.pixels().end(), greyColour(0));
    scaler.scale(picture, Plane::Grey, W, [&](std::size_t i, std::uint8_t v) { target.pixels()[i] = greyColour(v); });
    if (!colour) return;
    *colour = Picture(kFrameWidth, kFrameHeight);
    // The colour is always frame-sized: a target of another size scales it alone.
    std::optional<PlaneScaler> own;
    if (W != kFrameWidth || H != kFrameHeight)
        own.emplace(geometryOf(picture.width(), picture.height(), fit, kFrameWidth, kFrameHeight));
    for (const Plane plane : kColourPlanes)
        (own ? *own : scaler).scale(picture, plane, kFrameWidth, [&, shift = 8 * (int(plane) - 1)](std::size_t i, std::uint8_t v) {
            colour->pixels()[i] |= Colour(v) << shift;
        });
}

}  // namespace

Status LoadFittedPicture(const std::filesystem::path& file, FitKind fit, Picture& target, PictureArea* covered,
                         Picture* colour) {
    Picture full;
    if (Status s = ReadPicture(file, kMaxFittedSide, kMaxFittedSide, full); !s)
        return Status::failure("could not read " + FileNameText(file) + ": " + s.message);
    fitInto(OrientedPicture(full, orientationOf(file)), fit, target, covered, colour);
    return Status::success();
}

void FitPicture(const Picture& picture, FitKind fit, Picture& target, PictureArea* covered, Picture* colour) {
    if (picture.width() < 1 || picture.height() < 1) return;
    fitInto(OrientedPicture(picture, {}), fit, target, covered, colour);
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
