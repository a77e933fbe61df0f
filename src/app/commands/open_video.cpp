#include "app/commands/open_video.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/load_refresh.h"
#include "app/look_controls.h"
#include "input/grey_capture.h"
#include "input/picture_fit.h"
#include "input/qt_image_module.h"
#include "input/video_module.h"
#include "workspace/file_name_text.h"

namespace vz {
namespace {

constexpr int kProgressRange = 256;

// What an import overwrote, so that an import that has to stop half-way can
// give it back: the source picture and the captured part of each frame slot
// with its colour.
class ImportUndo {
public:
    explicit ImportUndo(const Workspace& ws) : source_(ws.picture(PictureId::Source)) {}

    void keep(const Workspace& ws, int stored) {
        const Sample* slot = ws.sourceFrame() + std::size_t(stored) * kFrameSlotSize;
        slots_.insert(slots_.end(), slot, slot + kFrameSamples);
        colours_.push_back(ws.colourFrames.stored(ws.settings.SourceFrame + stored));
    }

    void restore(Application& app) const {
        Workspace& ws = app.ws;
        for (std::size_t n = 0; n * kFrameSamples < slots_.size(); ++n)
            std::copy_n(slots_.begin() + std::ptrdiff_t(n * kFrameSamples), kFrameSamples,
                        ws.sourceFrame() + n * kFrameSlotSize);
        for (std::size_t n = 0; n < colours_.size(); ++n)
            ws.colourFrames.restore(ws.settings.SourceFrame + int(n), colours_[n]);
        ws.picture(PictureId::Source) = source_;
        app.views.changed(PictureId::Source);
    }

private:
    Picture source_;
    std::vector<Sample> slots_;
    std::vector<ColourFrames::Stored> colours_;  // beside each slot's grey
};

struct Imported {
    int stored = 0;
    bool timedOut = false;
    bool cancelled = false;
};

// Decodes up to `positions` positions, until the stream ends, into
// consecutive frames from the SourceFrame. The stated length, where there is
// one, only scales the progress bar: a header may under- or over-state it.
Imported ImportFrames(Application& app, ModuleVideoReader& reader, int positions, int expected, ImportUndo& undo) {
    Workspace& ws = app.ws;
    Picture& source = ws.picture(PictureId::Source);
    Picture frame;
    Imported result;
    // Frames follow the look as "Open Bitmap" does: cut (the top-left part),
    // or the whole frame fitted; then levels.
    const LookSettings& look = ws.settings.look;
    const bool fitted = look.fit != FitKind::Cut;
    // A fitted frame is read whole: the reader takes none over kMaxFrameSide.
    const int readWidth = fitted ? VideoReader::kMaxFrameSide : kFrameWidth;
    const int readHeight = fitted ? VideoReader::kMaxFrameSide : kFrameHeight;
    for (int k = 0; k < positions; ++k) {
        if (app.display.cancelRequested()) {
            result.cancelled = true;
            break;
        }
        app.display.workStep({0, 0, k + 1, expected});
        const VideoReader::Step step = reader.next(frame, readWidth, readHeight);
        if (step == VideoReader::Step::End) break;
        if (step == VideoReader::Step::TimedOut) {
            result.timedOut = true;
            break;
        }
        if (step == VideoReader::Step::Frame) {
            undo.keep(ws, result.stored);
            PictureArea picture;  // where the levels are measured: the frame's own part of the view
            Picture colour;       // the same in colour
            if (fitted) {
                // Covers the whole view; the module was loaded before the import.
                (void)FitPictureWithModule(frame, look.fit, source, &picture, &colour);
            } else {
                // The first frame goes over the source view repainted from the
                // SourceFrame, so what it does not cover keeps that frame's own
                // samples and no selection outline; each later frame keeps what
                // the frame before left there.
                if (result.stored == 0) source.paintGrey(ws.sourceFrame());
                source.drawAtOrigin(frame);
                colour = source;
            }
            GreyPass(source);
            if (look.levels == LevelsKind::Auto)
                (void)StretchLevelsWithModule(source, AutoLevelsTop(ws.settings), picture, &colour);
            app.views.changed(PictureId::Source);
            GreyCapture(ws, result.stored * kFrameSlotSize);
            ColourCapture(ws, colour, result.stored * kFrameSlotSize);
            ++result.stored;
        }
        // A position that could not be decoded uses no frame slot.
        app.views.progress(std::min(k + 1, expected) * kProgressRange / expected);
    }
    return result;
}

std::string framesText(int n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); }

}  // namespace

Status OpenVideo(Application& app, const std::filesystem::path& file) {
    return OpenVideoWithLimits(app, file, VideoReader::Limits{});
}

Status OpenVideoWithLimits(Application& app, const std::filesystem::path& file, const VideoReader::Limits& limits) {
    const auto failed = [&](const std::string& why) {
        return Status::failure("could not read " + FileNameText(file) + ": " + why);
    };

    // The controls keep the SourceFrame in 1..255; anything else has no slot.
    Settings& settings = app.ws.settings;
    const int sourceFrame = settings.SourceFrame;
    if (sourceFrame < 1 || sourceFrame > kFrameSlots)
        return failed("frame " + std::to_string(sourceFrame) + " does not exist");

    const int wanted = settings.framesWanted();  // never past frame 256 of the FrameStore
    // Fitting and levels run in the picture module: it must load before any frame is read.
    if (settings.look.fit != FitKind::Cut || settings.look.levels == LevelsKind::Auto)
        if (Status s = QtImageModuleReady(); !s) return failed(s.message);
    Imported imported;
    std::string why;
    {
        ModuleVideoReader reader(limits);
        if (Status s = reader.open(file); !s) return failed(s.message);
        const int expected = static_cast<int>(std::clamp<std::int64_t>(reader.statedLength().value_or(wanted), 1, wanted));
        ImportUndo undo(app.ws);
        imported = ImportFrames(app, reader, wanted, expected, undo);
        app.views.progress(0);
        why = reader.lastError();
        // A stream that stops delivering is refused as a whole: nothing of it stays.
        if (imported.timedOut) {
            undo.restore(app);
            return failed(why);
        }
        if (imported.cancelled) {
            undo.restore(app);
            return Status::cancellation();
        }
    }  // the file and decoder are released here, before the refresh

    const int stored = imported.stored;
    if (stored == 0)
        return failed(why.empty() ? "no frame in the video stream" : "no frame could be decoded (" + why + ")");

    LoadRefresh(app);
    settings.SourceLoaded = 1;
    app.lastPicture.clear();
    app.lastVideo = file;  // imported again when the look's fit or levels change
    // Training and the animation stop at the last frame read (see trainingFrameCount).
    settings.VideoFirstFrame = sourceFrame;
    settings.VideoFramesRead = stored;
    std::string note = "read " + framesText(stored) + " from " + FileNameText(file);
    // Fewer than asked for: the clip is shorter, or the frames end before it does.
    if (stored < settings.FrameCount)
        note += " (" + std::to_string(settings.FrameCount) + " asked for; " +
                (stored == wanted ? "frames end at " + std::to_string(kFrameSlots) + ", so " : std::string()) +
                "training and the animation use the " + std::to_string(stored) + " read)";
    app.display.statusMessage(note);
    return Status::success();
}

}  // namespace vz
