#include "input/video_reader.h"

#include <algorithm>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vz {
namespace {

std::string errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

struct FormatCloser {
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CodecFreer {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct ScalerFreer {
    void operator()(SwsContext* p) const { sws_freeContext(p); }
};

// Exact where it can be: same size, so no scaling happens; full chroma
// interpolation and accurate rounding for YUV sources; bit-exact code paths so
// that every machine stores the same samples. RGB, palette and grey sources
// take swscale's unscaled copy/shuffle paths and come out unchanged.
constexpr int kScalerFlags =
    SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | SWS_BITEXACT;

// Frames are converted whole (only their top-left part is kept), so a file
// claiming giant frames must not take gigabytes for that.
constexpr std::int64_t kMaxFramePixels = 8192 * 8192;

// YUV goes to planar 16-bit RGB first and is rounded to 8 bits here: the
// 8-bit full-chroma output of swscale overflows for extreme values (Y and U
// both near 255 come out with blue 0) and truncates instead of rounding. The
// planar 16-bit output is also several times faster than the packed ones.
constexpr std::uint8_t roundTo8Bits(std::uint16_t v) { return std::uint8_t((v * 255u + 32767u) / 65535u); }

bool isYuv(AVPixelFormat format) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    return d && !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) && d->nb_components >= 3;
}

void quietLibraries() {
    // FFmpeg's own log lines (each damaged packet, deprecated pixel formats)
    // would only clutter the terminal; failures come back in our own messages.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

struct VideoReader::Handles {
    // Declared in acquisition order, so they are released in reverse order.
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder;
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> frame{av_frame_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> rgb{av_frame_alloc()};
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    int stream = -1;
};

VideoReader::VideoReader() : h_(std::make_unique<Handles>()) { quietLibraries(); }
VideoReader::~VideoReader() = default;

Status VideoReader::open(const std::filesystem::path& file) {
    if (!h_->packet || !h_->frame || !h_->rgb) return Status::failure("out of memory");
    // Only regular files: opening a named pipe would wait for a writer forever.
    std::error_code ec;
    const auto kind = std::filesystem::status(file, ec).type();
    if (kind == std::filesystem::file_type::directory) return Status::failure("is a directory");
    if (kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::not_found && !ec)
        return Status::failure("not a regular file");

    // "file:" and the whitelist keep a name with a colon from being taken as a
    // protocol, and keep playlists inside the file from reaching anything else.
    const std::string url = "file:" + file.string();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    int r = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (r == AVERROR_INVALIDDATA) return Status::failure("not a recognised video file");
    if (r < 0) return Status::failure(errorText(r));
    h_->format.reset(format);

    r = avformat_find_stream_info(format, nullptr);
    if (r < 0) return Status::failure(errorText(r));

    // The first video stream; a cover picture attached to an audio file is not video.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* st = format->streams[i];
        if (h_->stream < 0 && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            h_->stream = static_cast<int>(i);
        else
            format->streams[i]->discard = AVDISCARD_ALL;
    }
    if (h_->stream < 0) return Status::failure("no video stream");

    AVStream* st = format->streams[h_->stream];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return Status::failure(std::string("no decoder for video format \"") +
                                       avcodec_get_name(st->codecpar->codec_id) + "\"");
    h_->decoder.reset(avcodec_alloc_context3(codec));
    if (!h_->decoder) return Status::failure("out of memory");
    r = avcodec_parameters_to_context(h_->decoder.get(), st->codecpar);
    if (r < 0) return Status::failure(errorText(r));
    h_->decoder->pkt_timebase = st->time_base;
    h_->decoder->max_pixels = kMaxFramePixels;
    // A picture whose data is damaged or cut short counts as not decodable,
    // rather than being half drawn over the previous one.
    h_->decoder->err_recognition |= AV_EF_EXPLODE;
    r = avcodec_open2(h_->decoder.get(), codec, nullptr);
    if (r < 0) return Status::failure(std::string("cannot decode ") + codec->name + ": " + errorText(r));
    return Status::success();
}

std::optional<std::int64_t> VideoReader::statedLength() const {
    if (h_->stream < 0) return std::nullopt;
    const std::int64_t n = h_->format->streams[h_->stream]->nb_frames;
    if (n > 0) return n;
    return std::nullopt;
}

VideoReader::Step VideoReader::next(Picture& out, int maxWidth, int maxHeight) {
    if (!h_->decoder) return Step::End;
    AVCodecContext* dec = h_->decoder.get();
    for (;;) {
        if (!needInput_) {
            const int r = avcodec_receive_frame(dec, h_->frame.get());
            if (r == 0) {
                const AVFrame* f = h_->frame.get();
                const bool damaged = (f->flags & AV_FRAME_FLAG_CORRUPT) || f->decode_error_flags != 0;
                const bool ok = !damaged && convert(maxWidth, maxHeight, out);
                if (damaged) lastError_ = "damaged frame";
                av_frame_unref(h_->frame.get());
                return ok ? Step::Frame : Step::Skipped;
            }
            if (r == AVERROR_EOF) return Step::End;
            if (r != AVERROR(EAGAIN)) {
                // A decoding error stands for one position. Feed more input
                // before asking again (while draining there is none to feed).
                lastError_ = errorText(r);
                needInput_ = !draining_;
                return Step::Skipped;
            }
        }
        needInput_ = false;
        if (draining_) return Step::End;

        AVPacket* pkt = h_->packet.get();
        if (!packetHeld_) {
            const int r = av_read_frame(h_->format.get(), pkt);
            if (r < 0) {
                // End of file, or a read error that ends the file early: take
                // the frames still held by the decoder, then stop.
                if (r != AVERROR_EOF) lastError_ = errorText(r);
                avcodec_send_packet(dec, nullptr);
                draining_ = true;
                continue;
            }
            // An empty packet would mean "flush" to the decoder; it carries no picture.
            if (pkt->stream_index != h_->stream || pkt->size == 0) {
                av_packet_unref(pkt);
                continue;
            }
            packetHeld_ = true;
        }
        const int s = avcodec_send_packet(dec, pkt);
        if (s == AVERROR(EAGAIN)) continue;  // output first; the packet is sent again then
        packetHeld_ = false;
        av_packet_unref(pkt);
        if (s < 0) {
            lastError_ = errorText(s);
            return Step::Skipped;
        }
    }
}

bool VideoReader::convert(int maxWidth, int maxHeight, Picture& out) {
    const AVFrame* f = h_->frame.get();
    const auto format = static_cast<AVPixelFormat>(f->format);
    if (f->width <= 0 || f->height <= 0 || format == AV_PIX_FMT_NONE) {
        lastError_ = "frame without picture";
        return false;
    }
    const bool yuv = isYuv(format);
    const AVPixelFormat target = yuv ? AV_PIX_FMT_GBRP16 : AV_PIX_FMT_RGB24;
    AVFrame* rgb = h_->rgb.get();
    if (rgb->width != f->width || rgb->height != f->height || rgb->format != target || !rgb->data[0]) {
        av_frame_unref(rgb);
        rgb->format = target;
        rgb->width = f->width;
        rgb->height = f->height;
        if (av_frame_get_buffer(rgb, 0) < 0) {
            lastError_ = "out of memory";
            return false;
        }
    }
    SwsContext* sws = sws_getCachedContext(h_->scaler.release(), f->width, f->height, format, f->width, f->height,
                                           target, kScalerFlags, nullptr, nullptr, nullptr);
    h_->scaler.reset(sws);
    if (!sws) {
        const char* name = av_get_pix_fmt_name(format);
        lastError_ = std::string("unsupported pixel format ") + (name ? name : "?");
        return false;
    }
    if (yuv) {
        // The frame's own matrix and range where it states them (BT.601 limited
        // range otherwise; swscale takes the "J" formats as full range by itself).
        int *inv = nullptr, *table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        sws_getColorspaceDetails(sws, &inv, &srcRange, &table, &dstRange, &brightness, &contrast, &saturation);
        const int* coefficients = inv;
        if (f->colorspace != AVCOL_SPC_UNSPECIFIED && f->colorspace != AVCOL_SPC_RGB)
            coefficients = sws_getCoefficients(f->colorspace);
        if (f->color_range == AVCOL_RANGE_JPEG) srcRange = 1;
        else if (f->color_range == AVCOL_RANGE_MPEG) srcRange = 0;
        sws_setColorspaceDetails(sws, coefficients, srcRange, table, dstRange, brightness, contrast, saturation);
    }
    const int rows = sws_scale(sws, f->data, f->linesize, 0, f->height, rgb->data, rgb->linesize);
    if (rows != f->height) {
        lastError_ = "colour conversion failed";
        return false;
    }

    const int w = std::min(f->width, maxWidth), h = std::min(f->height, maxHeight);
    out = Picture(w, h);
    for (int y = 0; y < h; ++y) {
        const std::size_t row = std::size_t(y);
        if (yuv) {
            const auto plane = [&](int p) {
                return reinterpret_cast<const std::uint16_t*>(rgb->data[p] + row * rgb->linesize[p]);
            };
            const std::uint16_t *g = plane(0), *b = plane(1), *r = plane(2);
            for (int x = 0; x < w; ++x)
                out.setPixel(x, y, rgbColour(roundTo8Bits(r[x]), roundTo8Bits(g[x]), roundTo8Bits(b[x])));
        } else {
            const std::uint8_t* p = rgb->data[0] + row * rgb->linesize[0];
            for (int x = 0; x < w; ++x, p += 3) out.setPixel(x, y, rgbColour(p[0], p[1], p[2]));
        }
    }
    return true;
}

}  // namespace vz
