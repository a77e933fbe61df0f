#include "input/jpeg_reader.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>

#include "input/jpeg_scans.h"
#include "input/picture_format.h"

namespace vz {
namespace {

// Most memory libjpeg may take for whole-picture buffers (progressive and
// multi-scan pictures keep every coefficient); beyond it the decode fails.
constexpr long kJpegMemoryLimit = 256L * 1024 * 1024;

constexpr int kMaxScans = kMaxJpegScans;

// Everything the decode touches across a longjmp lives here, on the heap, so
// no local of the jumping frame needs to survive the jump.
struct JpegSession;
struct ErrorBridge {
    jpeg_error_mgr pub;  // first, so the library's pointer to it is a pointer to the bridge
    JpegSession* owner;
};

struct JpegSession {
    jpeg_decompress_struct cinfo{};
    ErrorBridge errors{{}, this};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    bool created = false;
    bool damaged = false;          // the library warned about corrupt or missing data
    char message[JMSG_LENGTH_MAX]{};  // the library's own words for the first problem
    std::string refusal;           // a variant this reader does not take
    // Where arithmetic-coded data first met a marker other than a restart:
    // the scan and the iMCU row then being read (-1: not yet).
    int markerScan = -1;
    int markerRow = -1;
    bool arithmetic = false;  // the picture is arithmetic-coded
    bool endsEarly = false;      // its data ends before the picture does

    ~JpegSession() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

JpegSession& sessionOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorBridge*>(cinfo->err)->owner; }

[[noreturn]] void onError(j_common_ptr cinfo) {
    JpegSession& s = sessionOf(cinfo);
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
        std::snprintf(s.message, sizeof s.message, "picture too large to decode within %ld MB",
                      kJpegMemoryLimit / (1024 * 1024));
    else if (cinfo->err->msg_code == JERR_BAD_PRECISION)  // the library reads 8-bit samples only
        std::snprintf(s.message, sizeof s.message, "%d-bit JPEG pictures are not supported",
                      cinfo->err->msg_parm.i[0]);
    else
        (*cinfo->err->format_message)(cinfo, s.message);
    std::longjmp(s.jump, 1);
}

// Warnings that say nothing about the pixels: odd metadata only.
bool harmlessWarning(int code) { return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC; }

void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    JpegSession& s = sessionOf(cinfo);
    if (harmlessWarning(cinfo->err->msg_code) || s.damaged) return;
    s.damaged = true;
    (*cinfo->err->format_message)(cinfo, s.message);
}

void silent(j_common_ptr) {}

// Called by the library as it goes; the scan count is checked here.
void onProgress(j_common_ptr common) {
    if (common->is_decompressor == 0) return;
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    JpegSession& s = sessionOf(common);
    const int marker = cinfo->unread_marker;
    if (cinfo->arith_code && s.markerRow < 0 && marker != 0 && !(marker >= 0xD0 && marker <= 0xD7) &&
        cinfo->input_iMCU_row < cinfo->total_iMCU_rows) {
        s.markerScan = cinfo->input_scan_number;
        s.markerRow = static_cast<int>(cinfo->input_iMCU_row);
    }
    if (cinfo->input_scan_number <= kMaxScans) return;
    s.refusal = "JPEG picture has more than " + std::to_string(kMaxScans) + " scans (at most that many are read)";
    std::longjmp(s.jump, 1);
}

// Arithmetic-coded data may legitimately end before the picture does: the
// decoder reads zeros after the end, and zeros decode as the likeliest choice
// everywhere, which for a uniform area is what the encoder would have written
// (it drops the zero bytes at the end). So a cut file reads without a warning.
// What zeros give after real, varied data is not uniform, though: here the
// rows read wholly after the end must be one flat colour per component (no
// AC coefficients, one DC value), and a progressive picture must have every
// coefficient refined to its last bit (a cut loses whole scans).
bool arithmeticDataComplete(JpegSession* s, jvirt_barray_ptr* coefficients) {
    jpeg_decompress_struct* cinfo = &s->cinfo;
    if (cinfo->progressive_mode) {
        for (int c = 0; c < cinfo->num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (cinfo->coef_bits[c][k] != 0) return false;
        return true;
    }
    if (s->markerRow < 0) return true;
    for (int c = 0; c < cinfo->num_components; ++c) {
        jpeg_component_info* comp = &cinfo->comp_info[c];
        const JDIMENSION first = JDIMENSION(s->markerRow) * JDIMENSION(comp->v_samp_factor);
        bool seen = false;
        JCOEF dc = 0;
        for (JDIMENSION y = first; y < comp->height_in_blocks; ++y) {
            JBLOCKARRAY row = (*cinfo->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                                coefficients[c], y, 1, FALSE);
            for (JDIMENSION x = 0; x < comp->width_in_blocks; ++x) {
                const JCOEF* block = row[0][x];
                if (seen && block[0] != dc) return false;
                dc = block[0];
                seen = true;
                for (int k = 1; k < DCTSIZE2; ++k)
                    if (block[k] != 0) return false;
            }
        }
    }
    return true;
}

// The library's errors and warnings go to the session (its error exit jumps
// back to the setjmp of the caller, which must follow this).
void routeErrors(JpegSession* s) {
    s->cinfo.err = jpeg_std_error(&s->errors.pub);
    s->errors.pub.error_exit = onError;
    s->errors.pub.emit_message = onMessage;
    s->errors.pub.output_message = silent;
}

// A decompressor over `data`, with the progress hook and the memory limit;
// called after the caller's setjmp.
void openData(JpegSession* s, const std::uint8_t* data, std::size_t size) {
    jpeg_decompress_struct* cinfo = &s->cinfo;
    jpeg_create_decompress(cinfo);
    s->created = true;
    s->progress.progress_monitor = onProgress;
    cinfo->progress = &s->progress;
    cinfo->mem->max_memory_to_use = kJpegMemoryLimit;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
}

// Reads the coefficients of an arithmetic-coded picture and checks them
// as above; false when they fall short or the library failed.
bool checkArithmetic(JpegSession* s, const std::uint8_t* data, std::size_t size) {
    jpeg_decompress_struct* cinfo = &s->cinfo;
    routeErrors(s);
    if (setjmp(s->jump)) return false;
    openData(s, data, size);
    jpeg_read_header(cinfo, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(cinfo);
    if (s->damaged) return false;
    s->endsEarly = !arithmeticDataComplete(s, coefficients);
    return !s->endsEarly;
}

// What of the picture is decoded: its top-left maxWidth x maxHeight, or,
// with wholeWithin, all of it, reduced as it is decoded to fit within that.
struct JpegPart {
    int maxWidth = 0, maxHeight = 0;
    int wholeWithin = 0;
};

// libjpeg's DCT-scaled decodes go down to 1/8.
constexpr int kMaxJpegReduction = 8;

// The least of 1, 2, 4, 8 that brings both sides (rounded up, as the library
// does) within `side`; 0 when none does.
int reductionWithin(int width, int height, int side) {
    for (int d = 1; d <= kMaxJpegReduction; d *= 2)
        if ((width + d - 1) / d <= side && (height + d - 1) / d <= side) return d;
    return 0;
}

// Runs the library; returns false with the session's message/refusal set.
// Only trivially destructible locals live in this frame.
bool decodeRows(JpegSession* s, const std::uint8_t* data, std::size_t size, const JpegPart& part,
                PictureRows* rows) {
    jpeg_decompress_struct* cinfo = &s->cinfo;
    routeErrors(s);
    if (setjmp(s->jump)) return false;
    openData(s, data, size);
    jpeg_read_header(cinfo, TRUE);  // 12-bit data stops here: the library is built for 8 bits
    s->arithmetic = cinfo->arith_code;

    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB: break;
        case JCS_CMYK:
        case JCS_YCCK: s->refusal = "CMYK JPEG pictures are not supported"; return false;
        default: s->refusal = "JPEG colour space is not supported"; return false;
    }
    cinfo->out_color_space = JCS_RGB;
    if (part.wholeWithin > 0) {
        const int reduction = reductionWithin(int(cinfo->image_width), int(cinfo->image_height), part.wholeWithin);
        if (reduction == 0) {
            s->refusal = "JPEG picture of " + std::to_string(cinfo->image_width) + "x" +
                         std::to_string(cinfo->image_height) + " pixels is too large to fit (at most " +
                         std::to_string(kMaxJpegReduction * part.wholeWithin) + " pixels a side)";
            return false;
        }
        cinfo->scale_num = 1;
        cinfo->scale_denom = JDIMENSION(reduction);
    }
    jpeg_start_decompress(cinfo);

    const int width = std::min<int>(static_cast<int>(cinfo->output_width), part.maxWidth);
    const int height = std::min<int>(static_cast<int>(cinfo->output_height), part.maxHeight);
    if (static_cast<JDIMENSION>(width) < cinfo->output_width) {
        // Keep one iMCU beyond the wanted columns, so that smoothing at the
        // crop edge touches only columns that are thrown away.
        JDIMENSION xoffset = 0;
        JDIMENSION cropWidth = std::min<JDIMENSION>(cinfo->output_width,
                                                    JDIMENSION(width) + JDIMENSION(cinfo->max_h_samp_factor) * DCTSIZE);
        jpeg_crop_scanline(cinfo, &xoffset, &cropWidth);
    }
    rows->begin(width, height);
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 cinfo->output_width * 3, 1);
    while (cinfo->output_scanline < static_cast<JDIMENSION>(height)) {
        const int y = static_cast<int>(cinfo->output_scanline);
        jpeg_read_scanlines(cinfo, row, 1);
        rows->row(y, row[0]);
    }
    jpeg_abort_decompress(cinfo);  // the rows below are not needed
    return !s->damaged;
}

Status decodePart(std::span<const std::uint8_t> bytes, const JpegPart& part, PictureRows& rows) {
    if (DetectPictureFormat(bytes) != PictureFormat::Jpeg) return Status::failure("not JPEG data");
    if (Status complete = CheckJpegComplete(bytes); !complete) return complete;
    auto session = std::make_unique<JpegSession>();
    if (!decodeRows(session.get(), bytes.data(), bytes.size(), part, &rows)) {
        if (!session->refusal.empty()) return Status::failure(session->refusal);
        return Status::failure(std::string("JPEG data could not be decoded: ") + session->message);
    }
    if (session->arithmetic) {
        auto check = std::make_unique<JpegSession>();
        if (!checkArithmetic(check.get(), bytes.data(), bytes.size())) {
            if (!check->refusal.empty()) return Status::failure(check->refusal);
            if (check->endsEarly) return Status::failure("JPEG data is truncated (arithmetic-coded data ends before the picture does)");
            return Status::failure(std::string("JPEG data could not be decoded: ") + check->message);
        }
    }
    return Status::success();
}

}  // namespace

Status DecodeJpegRows(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, PictureRows& rows) {
    if (maxWidth <= 0 || maxHeight <= 0) return Status::failure("no room to draw the picture");
    return decodePart(bytes, {maxWidth, maxHeight, 0}, rows);
}

Status DecodeWholeJpegRows(std::span<const std::uint8_t> bytes, int side, PictureRows& rows) {
    if (side <= 0) return Status::failure("no room to draw the picture");
    return decodePart(bytes, {side, side, side}, rows);
}

Status DecodeJpeg(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight, Picture& out) {
    PictureOfRows rows;
    if (Status s = DecodeJpegRows(bytes, maxWidth, maxHeight, rows); !s) return s;
    out = std::move(rows.picture);
    return Status::success();
}

}  // namespace vz
