/*
 * Encodes generated pictures or a tone with FFmpeg and muxes the packets into a small file. The
 * three writers share one path through `Output`: `begin` creates the context, stream and unopened
 * encoder, the writer sets the encoder up and opens it, `open` writes the header, `encode` takes
 * each frame and then a null one, and `finish` writes the trailer. FFmpeg failures go through
 * `check` or `need` and become exceptions, and `Output` then releases what it holds as the stack
 * unwinds.
 */
#include "video_fixture.h"

#include "picture_writers.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vz::test {
namespace {

// FFmpeg reports errors as negative numbers and success as zero or more, so positive results,
// which `avformat_write_header` can give, have to pass.
void check(int r, const char* what) {
    if (r < 0) {
        char buf[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(r, buf, sizeof buf);
        throw std::runtime_error(std::string(what) + ": " + buf);
    }
}

template <typename T>
T* need(T* p, const char* what) {
    if (!p) throw std::runtime_error(std::string(what) + " failed");
    return p;
}

// One output file with one stream; cleans up on every path.
struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Runs on through every `encode` call, the flush included, so the damage callback sees
    // positions in encoder output order. With B-frames that is not the display order.
    int packetIndex = 0;

    // Also runs when a step throws, so any member may still be null. The file has to be closed
    // before the context is freed, because `avformat_free_context` does not close an `avio_open`
    // handle.
    ~Output() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }

    void begin(const std::filesystem::path& file, const std::string& container, const AVCodec* codec) {
        check(avformat_alloc_output_context2(&format, nullptr, container.c_str(), file.c_str()), "output context");
        stream = need(avformat_new_stream(format, nullptr), "new stream");
        encoder = need(avcodec_alloc_context3(codec), "encoder context");
        // Containers that keep codec headers in one place need them in the encoder's extradata,
        // not in the packets. The flag acts when the encoder is opened, so it is set here, before
        // `avcodec_open2`.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }

    // Call this only once the encoder is open: opening it fills in the extradata and other
    // parameters copied to the stream.
    void open(const std::filesystem::path& file) {
        check(avcodec_parameters_from_context(stream->codecpar, encoder), "stream parameters");
        // This is only a request. `avformat_write_header` may choose another time base, which is
        // why `encode` rescales each packet.
        stream->time_base = encoder->time_base;
        check(avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE), "open output");
        check(avformat_write_header(format, nullptr), "write header");
    }

    // Sends `f` (nullptr flushes) and muxes every packet that comes out.
    template <typename Damage>
    void encode(const AVFrame* f, Damage&& damage) {
        // One frame may give no packet or several. EAGAIN means the encoder wants more input, and
        // EOF that a flush has drained it; both end the call normally.
        check(avcodec_send_frame(encoder, f), "send frame");
        for (;;) {
            const int r = avcodec_receive_packet(encoder, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            check(r, "receive packet");
            damage(*packet, packetIndex++);
            // Some encoders leave durations out; the MP4 edit list needs them
            // or it cuts the last frame.
            if (packet->duration == 0) packet->duration = 1;
            // With a stream time base of 1/1000, for example, frame 3 at 1/25 s becomes timestamp
            // 120. The forced duration of 1 is in encoder units too, so it has to be set before
            // this.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's reference and leaves `packet` blank, so the loop
            // can reuse it without an unref.
            check(av_interleaved_write_frame(format, packet), "write packet");
        }
    }

    void finish() { check(av_write_trailer(format), "write trailer"); }
};

// Keep this list in step with the switch in `fillByHand`. A format added only here would reach the
// default branch and get one grey byte per pixel.
bool filledByHand(AVPixelFormat f) {
    return f == AV_PIX_FMT_BGR24 || f == AV_PIX_FMT_RGB24 || f == AV_PIX_FMT_BGR0 || f == AV_PIX_FMT_BGRA ||
           f == AV_PIX_FMT_GRAY8;
}

void fillByHand(AVFrame& f, const Picture& p) {
    const auto fmt = static_cast<AVPixelFormat>(f.format);
    for (int y = 0; y < f.height; ++y) {
        // Rows are found through `linesize`, since FFmpeg may pad each one beyond the bytes its
        // pixels need.
        std::uint8_t* row = f.data[0] + std::size_t(y) * f.linesize[0];
        for (int x = 0; x < f.width; ++x) {
            const Colour c = p.pixel(x, y);
            const auto r = std::uint8_t(redOf(c)), g = std::uint8_t(greenOf(c)), b = std::uint8_t(blueOf(c));
            switch (fmt) {
                case AV_PIX_FMT_BGR24: row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r; break;
                case AV_PIX_FMT_RGB24: row[3 * x] = r, row[3 * x + 1] = g, row[3 * x + 2] = b; break;
                case AV_PIX_FMT_BGR0:
                case AV_PIX_FMT_BGRA:
                    row[4 * x] = b, row[4 * x + 1] = g, row[4 * x + 2] = r, row[4 * x + 3] = 0xFF;
                    break;
                default: row[x] = r; break;  // grey: the picture is grey
            }
        }
    }
}

void fillBySwscale(AVFrame& f, const Picture& p) {
    std::vector<std::uint8_t> rgb(std::size_t(f.width) * f.height * 3);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const Colour c = p.pixel(x, y);
            std::uint8_t* q = &rgb[(std::size_t(y) * f.width + x) * 3];
            q[0] = std::uint8_t(redOf(c)), q[1] = std::uint8_t(greenOf(c)), q[2] = std::uint8_t(blueOf(c));
        }
    // Source and target have the same size, so only the pixel format changes. The accurate and
    // bit-exact flags keep the conversion from varying with the CPU's fast paths.
    SwsContext* sws = need(sws_getContext(f.width, f.height, AV_PIX_FMT_RGB24, f.width, f.height,
                                          static_cast<AVPixelFormat>(f.format),
                                          SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr),
                           "scaler");
    const std::uint8_t* src[1] = {rgb.data()};
    const int stride[1] = {f.width * 3};
    sws_scale(sws, src, stride, 0, f.height, f.data, f.linesize);
    sws_freeContext(sws);
}

}  // namespace

void WriteVideo(const std::filesystem::path& file, const VideoFixture& fx, int frameCount, const FrameFiller& fill) {
    av_log_set_level(AV_LOG_QUIET);  // encoder statistics; failures throw with their reason
    const AVCodec* codec = need(avcodec_find_encoder_by_name(fx.codec.c_str()), "find encoder");
    Output out;
    out.begin(file, fx.container, codec);
    AVCodecContext* enc = out.encoder;
    enc->width = fx.width;
    enc->height = fx.height;
    enc->pix_fmt = fx.pixelFormat;
    enc->time_base = {1, 25};
    enc->framerate = {25, 1};
    enc->gop_size = 12;
    enc->max_b_frames = fx.maxBFrames;
    enc->color_range = fx.colourRange;
    if (fx.codec == "mpeg4" || fx.codec == "mjpeg") {
        // A fixed quantiser of 2, in FFmpeg's lambda units, replaces bit rate control, so coding
        // loss stays small and does not depend on a rate target.
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        enc->global_quality = FF_QP2LAMBDA * 2;
    }
    if (fx.codec == "libx264" && fx.maxBFrames > 0)  // B-frames even where the content would not need them
        check(av_opt_set(enc->priv_data, "x264-params", ("b-adapt=0:bframes=" + std::to_string(fx.maxBFrames)).c_str(), 0),
              "x264 options");
    check(avcodec_open2(enc, codec, nullptr), "open encoder");
    out.open(file);

    // The first matching kind of damage wins: added scans, then a cut, then garbage. A fixture
    // with `scansAdded` above 0 therefore ignores `cutTo`.
    const auto damage = [&](AVPacket& pkt, int index) {
        if (!fx.damagedPackets.contains(index)) return;
        if (fx.scansAdded > 0) {
            const Bytes more = JpegRepeatingLastScan(Bytes(pkt.data, pkt.data + pkt.size), fx.scansAdded);
            const int size = pkt.size;
            // `av_grow_packet` takes the increase, not the new size, and may move the data. `more`
            // is a separate copy, so it can be written back afterwards.
            check(av_grow_packet(&pkt, int(more.size()) - size), "grow packet");
            std::copy(more.begin(), more.end(), pkt.data);
        } else if (fx.cutTo >= 0) {
            pkt.size = std::min(pkt.size, fx.cutTo);
        } else {
            // The payload may be shared with other references, so the packet gets a buffer of its
            // own before it is overwritten. The pattern starts A5 A4 A7 A6 and repeats every 256
            // bytes, so it lacks a JPEG's opening FF D8.
            check(av_packet_make_writable(&pkt), "writable packet");
            for (int i = 0; i < pkt.size; ++i) pkt.data[i] = std::uint8_t(0xA5 ^ i);
        }
    };
    AVFrame* f = out.frame;
    for (int i = 0; i < frameCount; ++i) {
        // Dropping the old reference and allocating again gives each frame its own buffer; the
        // encoder may still hold earlier frames for reordering. Format and size must be set before
        // `av_frame_get_buffer`, which computes the allocation from them.
        av_frame_unref(f);
        f->format = fx.pixelFormat;
        f->width = fx.width;
        f->height = fx.height;
        f->color_range = fx.colourRange;
        check(av_frame_get_buffer(f, 0), "frame buffer");
        fill(*f, i);
        f->pts = i;
        out.encode(f, damage);
    }
    // Without the flush, packets the encoder still holds back, as it does with B-frames, would be
    // missing from the file.
    out.encode(nullptr, damage);
    out.finish();
}

void WriteVideo(const std::filesystem::path& file, const VideoFixture& fx, const std::vector<Picture>& frames) {
    WriteVideo(file, fx, static_cast<int>(frames.size()), [&](AVFrame& f, int i) {
        if (filledByHand(fx.pixelFormat)) fillByHand(f, frames[i]);
        else fillBySwscale(f, frames[i]);
    });
}

// `frames` must not be empty, because the first picture sets the stream's declared size.
void WriteMjpegOfSizes(const std::filesystem::path& file, const std::vector<Picture>& frames) {
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = need(avcodec_find_encoder(AV_CODEC_ID_MJPEG), "find mjpeg encoder");
    Output out;
    out.begin(file, "avi", codec);
    // The stream is declared with the first frame's size; every frame gets an encoder of its own size.
    const auto configure = [&](AVCodecContext* enc, const Picture& p) {
        enc->width = p.width();
        enc->height = p.height();
        enc->pix_fmt = AV_PIX_FMT_YUVJ444P;
        enc->time_base = {1, 25};
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        enc->global_quality = FF_QP2LAMBDA * 2;
        check(avcodec_open2(enc, codec, nullptr), "open mjpeg encoder");
    };
    // This encoder only supplies the stream parameters. The loop swaps in another for each
    // picture, so it encodes nothing itself.
    configure(out.encoder, frames.front());
    out.open(file);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        AVCodecContext* enc = need(avcodec_alloc_context3(codec), "encoder context");
        configure(enc, frames[i]);
        AVFrame* f = out.frame;
        av_frame_unref(f);
        f->format = enc->pix_fmt;
        f->width = enc->width;
        f->height = enc->height;
        check(av_frame_get_buffer(f, 0), "frame buffer");
        fillBySwscale(*f, frames[i]);
        f->pts = std::int64_t(i);
        std::swap(out.encoder, enc);  // mux through the shared stream with this frame's encoder
        out.encode(f, [](AVPacket&, int) {});
        // A flushed encoder accepts no more frames, which is fine here as each serves one picture.
        out.encode(nullptr, [](AVPacket&, int) {});
        std::swap(out.encoder, enc);
        avcodec_free_context(&enc);
    }
    out.finish();
}

void WriteAudioOnly(const std::filesystem::path& file, const std::string& container) {
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = need(avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE), "find pcm encoder");
    Output out;
    out.begin(file, container, codec);
    AVCodecContext* enc = out.encoder;
    enc->sample_fmt = AV_SAMPLE_FMT_S16;
    enc->sample_rate = 8000;
    av_channel_layout_default(&enc->ch_layout, 1);
    enc->time_base = {1, 8000};
    check(avcodec_open2(enc, codec, nullptr), "open pcm encoder");
    out.open(file);

    const auto keep = [](AVPacket&, int) {};
    constexpr int kChunk = 800;
    // Ten chunks of 800 samples make 8000, one second at this rate. Timestamps count samples, to
    // match the 1/8000 time base, and the sine uses `start + i` so its phase continues across
    // chunks.
    for (int start = 0; start < 8000; start += kChunk) {
        AVFrame* f = out.frame;
        av_frame_unref(f);
        f->format = AV_SAMPLE_FMT_S16;
        f->sample_rate = 8000;
        f->nb_samples = kChunk;
        check(av_channel_layout_copy(&f->ch_layout, &enc->ch_layout), "channel layout");
        check(av_frame_get_buffer(f, 0), "audio buffer");
        auto* s = reinterpret_cast<std::int16_t*>(f->data[0]);
        for (int i = 0; i < kChunk; ++i)
            s[i] = std::int16_t(8000 * std::sin(2 * 3.14159265358979 * 440 * (start + i) / 8000.0));
        f->pts = start;
        out.encode(f, keep);
    }
    out.encode(nullptr, keep);
    out.finish();
}

void CopyTruncated(const std::filesystem::path& from, const std::filesystem::path& to, std::uintmax_t size) {
    std::ifstream in(from, std::ios::binary);
    std::vector<char> bytes(size);
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // Writes what was actually read, so a `size` beyond the end of `from` gives a plain copy with
    // no padding.
    std::ofstream(to, std::ios::binary).write(bytes.data(), in.gcount());
}

}  // namespace vz::test
