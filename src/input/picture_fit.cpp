#include "input/picture_fit.h"

#include <QImageIOHandler>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "input/grey_capture.h"
#include "input/job_thread.h"
#include "input/picture_reader.h"
#include "training/thread_team.h"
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

// A picture's pixel as the fit reads it: the grey of every load, or one channel.
enum class Plane { Grey, Red, Green, Blue };
constexpr Plane kColourPlanes[] = {Plane::Red, Plane::Green, Plane::Blue};

// (R + G + B) / 3 as greyOf makes it: the multiply-shift divides exactly by
// 3 up to 765, in 32 bits, so the compiler can do a row's pixels at a time.
constexpr std::uint8_t sampleOf(const std::uint8_t* rgb, Plane plane) {
    if (plane != Plane::Grey) return rgb[int(plane) - 1];
    return static_cast<std::uint8_t>((std::uint32_t(rgb[0] + rgb[1] + rgb[2]) * 0xAAABu) >> 17);
}
static_assert([] {
    for (int sum = 0; sum <= 3 * 255; ++sum) {  // only the sum counts
        const int r = std::min(sum, 255), g = std::clamp(sum - 255, 0, 255), b = std::max(sum - 510, 0);
        const std::uint8_t rgb[3] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
        if (sampleOf(rgb, Plane::Grey) != greyOf(rgbColour(r, g, b))) return false;
    }
    return true;
}());

// The picture as oriented, handed on as rows: pixel (x, y) of the turned and
// mirrored picture read in place.
void passOrientedRows(const Picture& p, Orientation o, PictureRows& rows) {
    if (o.none()) return PassRows(p, rows);
    const int width = o.turn ? p.height() : p.width(), height = o.turn ? p.width() : p.height();
    rows.begin(width, height);
    std::vector<std::uint8_t> rgb(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int u = o.turn ? y : x, v = o.turn ? p.height() - 1 - x : y;
            const Colour c = p.pixel(o.mirror ? p.width() - 1 - u : u, o.flip ? p.height() - 1 - v : v);
            rgb[3 * x] = static_cast<std::uint8_t>(redOf(c));
            rgb[3 * x + 1] = static_cast<std::uint8_t>(greenOf(c));
            rgb[3 * x + 2] = static_cast<std::uint8_t>(blueOf(c));
        }
        rows.row(y, rgb.data());
    }
}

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

// Rows the scaler is fed at a time: the picture is never held whole.
constexpr int kSliceRows = 16;

// One plane's Lanczos scaling, fed the part to scale a slice of rows at a
// time, top to bottom (the scaler keeps what its filter still needs).
class SlicedPlane {
public:
    SlicedPlane(Plane plane, const FitGeometry& g)
        : plane_(plane), g_(g), unscaled_(g.width == g.outWidth && g.height == g.outHeight),
          slice_(greyFrame(g.width, std::min(g.height, kSliceRows))), out_(greyFrame(g.outWidth, g.outHeight)) {}

    // Makes the scaler (its filter takes a while for a large picture); the
    // planes' scalers may be made on threads of their own.
    void prepare() {
        if (slice_ && out_ && !unscaled_)
            sws_.reset(sws_getContext(g_.width, g_.height, AV_PIX_FMT_GRAY8, g_.outWidth, g_.outHeight,
                                      AV_PIX_FMT_GRAY8, SWS_LANCZOS, nullptr, nullptr, nullptr));
    }

    // Row y of the oriented picture, RGB; rows outside the part are passed over.
    void take(int y, const std::uint8_t* rgb) {
        const int r = y - g_.y0;
        if (unscaled_ && out_ && r >= 0 && r < g_.height) {
            // At its own size the scaler only copies (a video frame already
            // 320x200): the samples go straight to where it would put them.
            sampleRow(rgb + std::size_t(g_.x0) * 3, out_->data[0] + std::ptrdiff_t(r) * out_->linesize[0]);
            scaled_ = r == g_.height - 1;
            return;
        }
        if (!sws_ || r < 0 || r >= g_.height) return;
        // Each row's padding filled with its last pixel: what the scaler reads
        // past the edge is defined and of the picture's own.
        std::uint8_t* row = slice_->data[0] + std::ptrdiff_t(r % kSliceRows) * slice_->linesize[0];
        sampleRow(rgb + std::size_t(g_.x0) * 3, row);
        std::fill(row + g_.width, row + slice_->linesize[0], row[g_.width - 1]);
        if (r % kSliceRows == kSliceRows - 1 || r == g_.height - 1) {
            const int first = r - r % kSliceRows;
            sws_scale(sws_.get(), slice_->data, slice_->linesize, first, r - first + 1, out_->data, out_->linesize);
            scaled_ = r == g_.height - 1;
        }
    }

    // Each sample of the scaled part handed to write(index, value), the index
    // its place in a W-wide frame; nothing without a scaler.
    template <typename Write>
    void writeInto(int W, Write write) const {
        if (!scaled_) return;
        for (int y = 0; y < g_.outHeight; ++y) {
            const std::uint8_t* row = out_->data[0] + std::ptrdiff_t(y) * out_->linesize[0];
            const std::size_t at = std::size_t(g_.atY + y) * W + g_.atX;
            for (int x = 0; x < g_.outWidth; ++x) write(at + x, row[x]);
        }
    }
    Plane plane() const { return plane_; }
    const FitGeometry& geometry() const { return g_; }

private:
    void sampleRow(const std::uint8_t* from, std::uint8_t* row) const {
        switch (plane_) {
            case Plane::Grey: samples<Plane::Grey>(from, row); break;
            case Plane::Red: samples<Plane::Red>(from, row); break;
            case Plane::Green: samples<Plane::Green>(from, row); break;
            case Plane::Blue: samples<Plane::Blue>(from, row); break;
        }
    }
    template <Plane plane>
    void samples(const std::uint8_t* rgb, std::uint8_t* row) const {
        const int width = g_.width;  // held apart: the row's bytes might alias it
        for (int x = 0; x < width; ++x) row[x] = sampleOf(rgb + 3 * x, plane);
    }

    Plane plane_;
    FitGeometry g_;
    bool unscaled_;
    FramePtr slice_, out_;
    std::unique_ptr<SwsContext, ContextFreer> sws_;
    bool scaled_ = false;
};

// The fit of the rows handed to it: the grey into a W x H target, the colour
// (when asked) into the 320x200 frame, each channel scaled alike. The rows
// are gathered a batch at a time; for a large picture the planes take each
// batch on a thread of their own (spread over the thread team), while the
// decoder goes on with the next batch.
class FitRows final : public PictureRows {
public:
    FitRows(FitKind fit, int W, int H, bool colour) : fit_(fit), W_(W), H_(H), colour_(colour) {}

    void begin(int width, int height) override {
        width_ = width;
        height_ = height;
        planes_.reserve(4);
        planes_.emplace_back(Plane::Grey, geometryOf(width, height, fit_, W_, H_));
        if (colour_)
            for (const Plane plane : kColourPlanes)
                planes_.emplace_back(plane, geometryOf(width, height, fit_, kFrameWidth, kFrameHeight));
        for (auto& batch : batches_) batch.resize(std::size_t(width) * 3 * kBatchRows);
        const FitGeometry& g = planes_.front().geometry();
        const std::int64_t samples = std::int64_t(planes_.size()) * g.width * g.height;
        jobs_.emplace(samples >= kSamplesForAThread);
        // The filter's work grows with the sides of the part it shrinks.
        jobs_->run([this, work = std::int64_t(planes_.size()) * (g.width + g.height)] {
            inParallel(work, kPrepareWorkPerThread, [](SlicedPlane& p) { p.prepare(); });
        });
    }
    void row(int y, const std::uint8_t* rgb) override {
        const int slot = y % kBatchRows;
        std::vector<std::uint8_t>& batch = batches_[filling_];
        std::copy_n(rgb, std::size_t(width_) * 3, batch.data() + std::size_t(slot) * width_ * 3);
        if (slot != kBatchRows - 1 && y != height_ - 1) return;
        // The other batch is free once the job before this one is done.
        jobs_->run([this, &batch, first = y - slot, count = slot + 1] {
            inParallel(std::int64_t(planes_.size()) * count * width_, kSamplesPerThread, [&](SlicedPlane& p) {
                for (int k = 0; k < count; ++k) p.take(first + k, batch.data() + std::size_t(k) * width_ * 3);
            });
        });
        filling_ ^= 1;
    }

    void finish(Picture& target, PictureArea* covered, Picture* colour) {
        if (planes_.empty()) return;
        jobs_->finish();
        const FitGeometry& g = planes_.front().geometry();
        if (covered) *covered = {g.atX, g.atY, g.outWidth, g.outHeight};
        std::fill(target.pixels().begin(), target.pixels().end(), greyColour(0));
        planes_.front().writeInto(W_, [&](std::size_t i, std::uint8_t v) { target.pixels()[i] = greyColour(v); });
        if (!colour) return;
        *colour = Picture(kFrameWidth, kFrameHeight);
        for (std::size_t k = 1; k < planes_.size(); ++k)
            planes_[k].writeInto(kFrameWidth, [&, shift = 8 * (int(planes_[k].plane()) - 1)](std::size_t i, std::uint8_t v) {
                colour->pixels()[i] |= Colour(v) << shift;
            });
    }

private:
    // Rows gathered before the planes take them.
    static constexpr int kBatchRows = 64;
    // Work below which a thread of the team is not worth waking: samples
    // sampled and scaled, and the part's sides for the filters made.
    static constexpr std::int64_t kSamplesPerThread = 64 * 1024;
    static constexpr std::int64_t kPrepareWorkPerThread = 2000;
    // Samples of all planes from which the planes go on beside the decoder.
    static constexpr std::int64_t kSamplesForAThread = 1024 * 1024;

    // `body` on each plane, the planes spread over threads for `work`.
    template <typename Body>
    void inParallel(std::int64_t work, std::int64_t workPerThread, Body body) {
        const int n = int(planes_.size());
        ParallelFor(n, 1, std::min(n, TeamSize(work, workPerThread)), [&](int b, int e) {
            for (int k = b; k < e; ++k) body(planes_[k]);
        });
    }

    FitKind fit_;
    int W_, H_;
    bool colour_;
    int width_ = 0, height_ = 0;
    std::vector<SlicedPlane> planes_;
    std::array<std::vector<std::uint8_t>, 2> batches_;  // kBatchRows rows of RGB each: one filled, one taken
    int filling_ = 0;
    std::optional<JobThread> jobs_;  // last: done with the planes and batches before they go
};

}  // namespace

Status LoadFittedPicture(const std::filesystem::path& file, FitKind fit, Picture& target, PictureArea* covered,
                         Picture* colour) {
    FitRows rows(fit, target.width(), target.height(), colour != nullptr);
    Status s;
    if (const Orientation o = orientationOf(file); o.none()) {
        s = ReadWholePictureRows(file, kMaxFittedSide, rows);  // scaled as it is decoded
    } else {
        Picture full;
        s = ReadWholePicture(file, kMaxFittedSide, full);
        if (s) passOrientedRows(full, o, rows);
    }
    if (!s) return Status::failure("could not read " + FileNameText(file) + ": " + s.message);
    rows.finish(target, covered, colour);
    return Status::success();
}

void FitPicture(const Picture& picture, FitKind fit, Picture& target, PictureArea* covered, Picture* colour) {
    if (picture.width() < 1 || picture.height() < 1) return;
    FitRows rows(fit, target.width(), target.height(), colour != nullptr);
    PassRows(picture, rows);
    rows.finish(target, covered, colour);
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
