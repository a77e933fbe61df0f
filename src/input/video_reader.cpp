#include "input/video_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/avstring.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "input/jpeg_scans.h"

namespace vz {
namespace {

using Clock = std::chrono::steady_clock;

std::string errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// The container formats read (FFmpeg's demuxer names). Everything else, in
// particular playlists, concatenation lists and image sequences, is refused.
constexpr const char* kVideoFormats = "avi,mov,mp4,matroska,webm,nut,asf,flv,mpeg,mpegts,ogg,yuv4mpegpipe,gif,wav";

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
struct IoFreer {
    void operator()(AVIOContext* p) const {
        av_freep(&p->buffer);  // FFmpeg may have replaced the buffer given to it
        avio_context_free(&p);
    }
};

// The one file FFmpeg reads, opened by us, with the wait for data bounded.
struct FileSource {
    int fd = -1;
    bool seekable = false;
    std::chrono::milliseconds wait{};
    Clock::time_point deadline{};
    bool expired = false;

    ~FileSource() {
        if (fd >= 0) ::close(fd);
    }
    void restartClock() { deadline = Clock::now() + wait; }
    bool overdue() {
        if (!expired && Clock::now() >= deadline) expired = true;
        return expired;
    }
};

int readSource(void* opaque, std::uint8_t* buf, int size) {
    FileSource& s = *static_cast<FileSource*>(opaque);
    for (;;) {
        if (s.overdue()) return AVERROR_EXIT;
        const ssize_t n = ::read(s.fd, buf, static_cast<std::size_t>(size));
        if (n > 0) return static_cast<int>(n);
        if (n == 0) return AVERROR_EOF;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return AVERROR(errno);
        // A pipe without data yet: wait for it in short steps, up to the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(s.deadline - Clock::now());
        pollfd p{s.fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::clamp<std::int64_t>(left.count(), 1, 100)));
    }
}

std::int64_t seekSource(void* opaque, std::int64_t offset, int whence) {
    FileSource& s = *static_cast<FileSource*>(opaque);
    if (!s.seekable) return AVERROR(ESPIPE);
    if (whence & AVSEEK_SIZE) {
        struct stat st {};
        return ::fstat(s.fd, &st) == 0 ? std::int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t r = ::lseek(s.fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return r < 0 ? AVERROR(errno) : std::int64_t(r);
}

int interruptWhenOverdue(void* opaque) { return static_cast<FileSource*>(opaque)->overdue() ? 1 : 0; }

// Demuxers that would open a second file (references, playlists) get nothing.
int refuseOtherFiles(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// Exact where it can be: same size, so no scaling happens; full chroma
// interpolation and accurate rounding for YUV sources; bit-exact code paths so
// that every machine stores the same samples. RGB, palette and grey sources
// take swscale's unscaled copy/shuffle paths and come out unchanged.
constexpr int kScalerFlags =
    SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | SWS_BITEXACT;

// Only the top-left part of a frame is kept; the conversion covers that part
// and this margin (rounded up to 16), so that chroma interpolation at the
// kept edge sees the same neighbours as in the whole frame.
constexpr int kConversionMargin = 16;

int convertedSide(int side, int kept) {
    if (side <= kept) return side;
    return std::min(side, (kept + kConversionMargin + 15) / 16 * 16);
}

// Columns converted. swscale places chroma by the ratio of the chroma width
// to the width, so a width that is no whole number of chroma blocks (an odd
// width in 4:2:0) is converted whole: a narrower one would shift the chroma.
// (Rows are cut by converting a first slice of them, which keeps the ratio.)
int convertedWidth(AVPixelFormat format, int width, int kept) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    const int block = d ? 1 << d->log2_chroma_w : 1;
    return width % block == 0 ? convertedSide(width, kept) : width;
}

// YUV goes to planar 16-bit RGB first and is rounded to 8 bits here: the
// 8-bit full-chroma output of swscale overflows for extreme values (Y and U
// both near 255 come out with blue 0) and truncates instead of rounding. The
// planar 16-bit output is also several times faster than the packed ones.
constexpr std::uint8_t roundTo8Bits(std::uint16_t v) { return std::uint8_t((v * 255u + 32767u) / 65535u); }

bool isYuv(AVPixelFormat format) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    return d && !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) && d->nb_components >= 3;
}

std::string sizeText(std::int64_t w, std::int64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

// A frame size the libraries refuse, said only in their log: noted here, per
// thread, in this program's words. The decoder's pixel limit, a size no
// picture can have, and (from the buffer request below) a side above ours.
thread_local std::string tFrameSizeProblem;

std::string tooLargeText(std::int64_t w, std::int64_t h) {
    return "frame of " + sizeText(w, h) + " pixels is larger than the " +
           sizeText(VideoReader::kMaxFrameSide, VideoReader::kMaxFrameSide) + " this program reads";
}

void noteFrameSizes(void*, int level, const char* format, va_list args) {
    if (level > AV_LOG_ERROR || !format) return;
    const bool tooLarge = std::strstr(format, "exceeds specified max pixel count");  // "Picture size %ux%u exceeds ..."
    const bool invalid = std::strstr(format, "Picture size %ux%u is invalid");
    if (!tooLarge && !invalid) return;
    va_list copy;
    va_copy(copy, args);
    const unsigned w = va_arg(copy, unsigned), h = va_arg(copy, unsigned);
    va_end(copy);
    // An invalid size is often a negative one read as unsigned.
    tFrameSizeProblem = tooLarge ? tooLargeText(w, h)
                                 : "frame size " + sizeText(int(w), int(h)) + " is not a valid picture size";
}

void quietLibraries() {
    // FFmpeg's own log lines (each damaged packet, deprecated pixel formats)
    // would only clutter the terminal; failures come back in our own messages.
    // Set by every reader: a process may hold this code twice (linked, and in
    // the module), and the notes must reach the copy that reads.
    av_log_set_level(AV_LOG_QUIET);
    av_log_set_callback(noteFrameSizes);
}

// Why reading or decoding failed: a refused frame size by name.
std::string decodeErrorText(int code) {
    if (tFrameSizeProblem.empty()) return errorText(code);
    std::string text;
    std::swap(text, tFrameSizeProblem);
    return text;
}

// Each side is held to the limit before the decoder gets a frame's memory
// (its own limit is on the area only): a frame whose size changes midway is
// refused there too.
int frameBufferWithinLimit(AVCodecContext* context, AVFrame* frame, int flags) {
    if (frame->width > VideoReader::kMaxFrameSide || frame->height > VideoReader::kMaxFrameSide) {
        tFrameSizeProblem = tooLargeText(frame->width, frame->height);
        return AVERROR(EINVAL);
    }
    return avcodec_default_get_buffer2(context, frame, flags);
}

}  // namespace

struct VideoReader::Handles {
    // Declared in acquisition order, so they are released in reverse order.
    FileSource source;
    std::unique_ptr<AVIOContext, IoFreer> io;
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder;
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> frame{av_frame_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> rgb{av_frame_alloc()};
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    int stream = -1;
};

VideoReader::VideoReader() : VideoReader(Limits{}) {}
VideoReader::VideoReader(Limits limits) : limits_(limits), h_(std::make_unique<Handles>()) { quietLibraries(); }
VideoReader::~VideoReader() = default;

std::string VideoReader::timeoutText(std::chrono::milliseconds frameWait) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", double(frameWait.count()) / 1000.0);
    return std::string("no frame within ") + seconds + " s";
}

Status VideoReader::openContainer(const std::filesystem::path& file) {
    FileSource& src = h_->source;
    tFrameSizeProblem.clear();
    src.wait = limits_.frameWait;
    src.restartClock();

    // Looked at before opening: opening a device may already do something.
    std::error_code ec;
    const auto kind = std::filesystem::status(file, ec).type();
    using std::filesystem::file_type;
    if (kind == file_type::directory) return Status::failure("is a directory");
    const bool pipeAllowed = limits_.pipes && kind == file_type::fifo;
    if (kind != file_type::regular && kind != file_type::not_found && !ec && !pipeAllowed)
        return Status::failure("not a regular file");

    // Non-blocking, so that a named pipe without a writer does not hold the open.
    src.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (src.fd < 0) return Status::failure(std::strerror(errno));
    struct stat st {};
    if (::fstat(src.fd, &st) != 0) return Status::failure(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return Status::failure("is a directory");
    if (!S_ISREG(st.st_mode) && !(limits_.pipes && S_ISFIFO(st.st_mode)))
        return Status::failure("not a regular file");  // it changed since it was looked at
    src.seekable = S_ISREG(st.st_mode);

    constexpr int kBufferSize = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer) return Status::failure("out of memory");
    AVIOContext* io = avio_alloc_context(buffer, kBufferSize, 0, &src, readSource, nullptr, seekSource);
    if (!io) {
        av_free(buffer);
        return Status::failure("out of memory");
    }
    io->seekable = src.seekable ? AVIO_SEEKABLE_NORMAL : 0;
    h_->io.reset(io);

    // The format is told by the content alone, never by the name.
    const AVInputFormat* format = nullptr;
    int r = av_probe_input_buffer2(io, &format, "", nullptr, 0, 0);
    if (src.expired) return Status::failure(timeoutText(limits_.frameWait));
    if (r == AVERROR_INVALIDDATA || (r >= 0 && !format)) return Status::failure("not a recognised video file");
    if (r < 0) return Status::failure(errorText(r));
    if (av_match_list(format->name, kVideoFormats, ',') <= 0)
        return Status::failure(std::string("not a video container this program reads (") + format->name + ")");

    AVFormatContext* context = avformat_alloc_context();
    if (!context) return Status::failure("out of memory");
    context->pb = io;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->io_open = refuseOtherFiles;
    context->interrupt_callback = {interruptWhenOverdue, &src};
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kVideoFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    const std::string name = file.string();
    r = avformat_open_input(&context, name.c_str(), format, &options);  // frees the context on failure
    av_dict_free(&options);
    if (src.expired) return Status::failure(timeoutText(limits_.frameWait));
    if (r < 0 && !tFrameSizeProblem.empty()) return Status::failure(decodeErrorText(r));
    if (r == AVERROR_INVALIDDATA) return Status::failure("not a recognised video file");
    if (r < 0) return Status::failure(errorText(r));
    h_->format.reset(context);

    r = avformat_find_stream_info(context, nullptr);
    if (src.expired) return Status::failure(timeoutText(limits_.frameWait));
    if (r < 0) return Status::failure(decodeErrorText(r));
    return Status::success();
}

Status VideoReader::open(const std::filesystem::path& file) {
    if (!h_->packet || !h_->frame || !h_->rgb) return Status::failure("out of memory");
    if (Status s = openContainer(file); !s) return s;
    AVFormatContext* format = h_->format.get();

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
    const std::int64_t w = st->codecpar->width, hgt = st->codecpar->height;
    if (w > kMaxFrameSide || hgt > kMaxFrameSide)  // said before the decoder refuses with a bare code
        return Status::failure("video frames of " + sizeText(w, hgt) + " pixels are larger than the " +
                               sizeText(kMaxFrameSide, kMaxFrameSide) + " this program reads");
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return Status::failure(std::string("no decoder for video format \"") +
                                       avcodec_get_name(st->codecpar->codec_id) + "\"");
    h_->decoder.reset(avcodec_alloc_context3(codec));
    if (!h_->decoder) return Status::failure("out of memory");
    int r = avcodec_parameters_to_context(h_->decoder.get(), st->codecpar);
    if (r < 0) return Status::failure(errorText(r));
    h_->decoder->pkt_timebase = st->time_base;
    h_->decoder->max_pixels = kMaxFramePixels;
    h_->decoder->get_buffer2 = frameBufferWithinLimit;
    // A picture whose data is damaged or cut short counts as not decodable,
    // rather than being half drawn over the previous one.
    h_->decoder->err_recognition |= AV_EF_EXPLODE;
    r = avcodec_open2(h_->decoder.get(), codec, nullptr);
    if (r < 0) return Status::failure(std::string("cannot decode ") + codec->name + ": " + errorText(r));
    return Status::success();
}

// Each scan of a JPEG frame is a pass over the whole frame, and the decoder
// cannot be stopped inside a packet: the scans are counted before it is sent.
// So is each scan's pass over the frame's pixels.
std::string VideoReader::tooMuchJpegWork(const AVPacket* pkt) const {
    const AVCodecID codec = h_->decoder->codec_id;
    if (codec != AV_CODEC_ID_MJPEG && codec != AV_CODEC_ID_JPEGLS && codec != AV_CODEC_ID_SMVJPEG) return {};
    const std::span<const std::uint8_t> bytes(pkt->data, std::size_t(pkt->size));
    const JpegScanWork work = CountJpegScanWork(bytes, limits_.maxScans + 1);
    if (work.scans > limits_.maxScans)
        return "frame has more than " + std::to_string(limits_.maxScans) + " JPEG scans (at most that many are read)";
    if (work.scanPixels() > limits_.maxScanPixels)
        return "frame has " + std::to_string(work.scans) + " JPEG scans over " + std::to_string(work.pixels) +
               " pixels, more than can be decoded in time (at most " + std::to_string(limits_.maxScanPixels) +
               " scan-pixels are read)";
    return {};
}

VideoReader::Step VideoReader::timedOut() {
    stalled_ = true;
    lastError_ = timeoutText(limits_.frameWait);
    return Step::TimedOut;
}

std::optional<std::int64_t> VideoReader::statedLength() const {
    if (h_->stream < 0) return std::nullopt;
    const std::int64_t n = h_->format->streams[h_->stream]->nb_frames;
    if (n > 0) return n;
    return std::nullopt;
}

VideoReader::Step VideoReader::next(Picture& out, int maxWidth, int maxHeight) {
    if (stalled_) return Step::TimedOut;
    if (!h_->decoder) return Step::End;
    tFrameSizeProblem.clear();
    AVCodecContext* dec = h_->decoder.get();
    for (;;) {
        if (h_->source.overdue()) return timedOut();
        if (!needInput_) {
            const int r = avcodec_receive_frame(dec, h_->frame.get());
            if (r == 0) {
                const AVFrame* f = h_->frame.get();
                const bool damaged = (f->flags & AV_FRAME_FLAG_CORRUPT) || f->decode_error_flags != 0;
                const bool ok = !damaged && convert(maxWidth, maxHeight, out);
                if (damaged) lastError_ = "damaged frame";
                av_frame_unref(h_->frame.get());
                if (!ok) return Step::Skipped;
                h_->source.restartClock();  // the wait for the next frame starts now
                return Step::Frame;
            }
            if (r == AVERROR_EOF) return Step::End;
            if (r != AVERROR(EAGAIN)) {
                // A decoding error stands for one position. Feed more input
                // before asking again (while draining there is none to feed).
                lastError_ = decodeErrorText(r);
                needInput_ = !draining_;
                return Step::Skipped;
            }
        }
        needInput_ = false;
        if (draining_) return Step::End;

        AVPacket* pkt = h_->packet.get();
        if (!packetHeld_) {
            const int r = av_read_frame(h_->format.get(), pkt);
            if (h_->source.expired) {
                av_packet_unref(pkt);
                return timedOut();
            }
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
            if (std::string why = tooMuchJpegWork(pkt); !why.empty()) {
                av_packet_unref(pkt);
                lastError_ = std::move(why);
                return Step::Skipped;
            }
            packetHeld_ = true;
        }
        const int s = avcodec_send_packet(dec, pkt);
        if (s == AVERROR(EAGAIN)) continue;  // output first; the packet is sent again then
        packetHeld_ = false;
        av_packet_unref(pkt);
        if (s < 0) {
            lastError_ = decodeErrorText(s);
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
    // The top-left part that is converted: what is kept, and a margin.
    const int cw = convertedWidth(format, f->width, maxWidth), ch = convertedSide(f->height, maxHeight);
    AVFrame* rgb = h_->rgb.get();
    if (rgb->width != cw || rgb->height != ch || rgb->format != target || !rgb->data[0]) {
        av_frame_unref(rgb);
        rgb->format = target;
        rgb->width = cw;
        rgb->height = ch;
        if (av_frame_get_buffer(rgb, 0) < 0) {
            lastError_ = "out of memory";
            return false;
        }
    }
    SwsContext* sws = sws_getCachedContext(h_->scaler.release(), cw, f->height, format, cw, f->height, target,
                                           kScalerFlags, nullptr, nullptr, nullptr);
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
    // The top-left region starts where the frame does: the same plane
    // pointers, fewer columns, and only the first `ch` rows as a slice of the
    // whole frame. swscale writes an output row once the rows it needs are in,
    // so it writes at most `ch` rows, and with the margin at least those kept.
    const int w = std::min(f->width, maxWidth), h = std::min(f->height, maxHeight);
    const int rows = sws_scale(sws, f->data, f->linesize, 0, ch, rgb->data, rgb->linesize);
    if (rows < h || rows > ch) {
        lastError_ = "colour conversion failed";
        return false;
    }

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
