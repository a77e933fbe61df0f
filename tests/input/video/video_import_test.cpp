// "Open AVI" end to end: which frames land in which FrameStore slots, what the
// uncovered parts hold, what stays untouched, the view, the flag, progress and
// the failure messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "app/application.h"
#include "app/commands/open_video.h"
#include "app/commands/process.h"
#include "video_fixture.h"
#include "video_test_support.h"

namespace vz::test {
namespace {

// The cases below pair Detailed with lossless codecs and exact comparison, and Smooth with lossy
// codecs and a tolerance.
enum class Content { Detailed, Smooth };

// `stored` holds 0-based video frames while slots are 1-based. Its length is also the number of
// slots the import may change; the test expects all others to be untouched.
struct ImportCase {
    const char* name;
    VideoFixture fixture;
    int videoFrames = 4;
    Content content = Content::Detailed;
    int sourceFrame = 1;
    int frameCount = 1;
    std::vector<int> stored;  // video frames expected in slots SourceFrame, SourceFrame + 1, ..
    bool exact = true;        // lossy codecs: close to the source instead
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

// A workspace whose frame store and source picture have known contents, with copies taken before
// the import, so a test can tell what was written from what was left alone.
struct Imported {
    Workspace ws;
    RecordingDisplay display;
    Application app{ws, display};
    FrameSamples before;
    Picture sourceBefore;

    Imported(int sourceFrame, int frameCount) {
        FillSentinel(ws);
        PaintColourfulSource(ws);
        ws.settings.SourceFrame = sourceFrame;
        // The offset has to agree with `SourceFrame`: frame 3 starts at 2 * `kFrameSlotSize`.
        // Setting one without the other would describe two different slots.
        ws.settings.SourceFrameOffset = (sourceFrame - 1) * kFrameSlotSize;
        ws.settings.FrameCount = frameCount;
        // Both copies are taken after the filling and painting above, or every comparison would
        // see the setup itself as a change.
        before = ws.FrameStore;
        sourceBefore = ws.picture(PictureId::Source);
    }

    // The 320x200 samples of slot f (1-based) before the import.
    const Sample* frameBefore(int f) const { return before.data() + std::ptrdiff_t(f - 1) * kFrameSlotSize; }

    // Slot f (1-based) compared with its state before the import.
    bool untouched(int f) const {
        const auto b = before.begin() + std::ptrdiff_t(f - 1) * kFrameSlotSize;
        return std::equal(b, b + kFrameSlotSize, ws.FrameStore.begin() + std::ptrdiff_t(f - 1) * kFrameSlotSize);
    }
    // A slot is longer than its 320x200 picture. This checks the samples from `kFrameSamples` to
    // the slot's end, which an import must leave alone even in a slot it fills.
    bool tailUntouched(int f) const {
        const std::ptrdiff_t o = std::ptrdiff_t(f - 1) * kFrameSlotSize;
        return std::equal(before.begin() + o + kFrameSamples, before.begin() + o + kFrameSlotSize,
                          ws.FrameStore.begin() + o + kFrameSamples);
    }
};

Picture MakeFrame(Content c, int w, int h, int i) { return c == Content::Detailed ? DetailedFrame(w, h, i) : SmoothFrame(w, h, i); }

class ImportCases : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportCases, FillsConsecutiveSlots) {
    const ImportCase& c = GetParam();
    TempFolder dir;
    // The container name serves as the extension, giving names such as clip.matroska. `WriteVideo`
    // hands the muxer name to FFmpeg itself, so the extension does not choose the format.
    const auto file = dir / ("clip." + c.fixture.container);
    std::vector<Picture> frames;
    for (int i = 0; i < c.videoFrames; ++i)
        frames.push_back(MakeFrame(c.content, c.fixture.width, c.fixture.height, i));
    WriteVideo(file, c.fixture, frames);

    Imported run(c.sourceFrame, c.frameCount);
    const Status s = OpenVideo(run.app, file);
    ASSERT_TRUE(s) << s.message;

    std::vector<Picture> storedFrames;
    for (int i : c.stored) storedFrames.push_back(frames[i]);
    // Only the first slot's earlier contents are passed in. What the later slots hold outside a
    // small frame is expected to follow from the frames stored before them.
    const auto expected = ExpectedSlots(run.frameBefore(c.sourceFrame), storedFrames);
    for (std::size_t j = 0; j < expected.size(); ++j) {
        const Sample* slot = run.ws.frame(c.sourceFrame + int(j));
        int worst = 0;
        long total = 0;
        for (int i = 0; i < kFrameSamples; ++i) {
            const int d = std::abs(int(slot[i]) - expected[j][i]);
            worst = std::max(worst, d);
            total += d;
        }
        if (c.exact) {
            EXPECT_EQ(worst, 0) << "slot " << c.sourceFrame + j << " should hold video frame " << c.stored[j];
        } else {
            // Two limits work together: a single sample may be off by 16, but the average only by
            // 3. An even shift of 4 levels over the whole picture would pass the first and fail
            // the second.
            EXPECT_LE(worst, 16) << "slot " << c.sourceFrame + j;
            EXPECT_LE(total, 3L * kFrameSamples) << "slot " << c.sourceFrame + j;
        }
        EXPECT_TRUE(run.tailUntouched(c.sourceFrame + int(j))) << "past the 320x200 part of slot " << c.sourceFrame + j;
    }
    // Covers the slots before `SourceFrame` as well as those after the last stored frame. For
    // frames 0 and 1 stored from slot 255, it checks 1 to 254.
    for (int f = 1; f <= kFrameSlots; ++f) {
        if (f >= c.sourceFrame && f < c.sourceFrame + int(c.stored.size())) continue;
        EXPECT_TRUE(run.untouched(f)) << "slot " << f << " should be untouched";
    }

    EXPECT_EQ(run.ws.settings.SourceLoaded, 1);
    // The load refresh shows the SourceFrame, the first imported frame, with the 8x8 cell outlined.
    Picture view(kFrameWidth, kFrameHeight);
    view.paintGrey(run.ws.frame(c.sourceFrame));
    view.outline(0, 0, 8, 8);
    EXPECT_TRUE(run.ws.picture(PictureId::Source) == view);
    // Each stored frame is shown in the source view as it comes, before the refresh.
    const auto& changes = run.display.changes;
    // The first change to the destination picture marks the start of the refresh. Source changes
    // before it must match the stored frames one for one, so a skipped packet may not cause a
    // redraw.
    const auto firstDest = std::find(changes.begin(), changes.end(), PictureId::Dest);
    ASSERT_NE(firstDest, changes.end()) << "the load refresh ran";
    EXPECT_EQ(std::count(changes.begin(), firstDest, PictureId::Source), std::ptrdiff_t(c.stored.size()));
    // Progress rises within the bar's range and ends at 0.
    const auto& p = run.display.progress;
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), 0);
    // The closing 0 is left out of the ordering check. The assertion that the list is not empty
    // has to come first, as `back()` and `end() - 1` need an element.
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end() - 1));
    EXPECT_LE(*std::max_element(p.begin(), p.end()), 256);
}

// The other fields keep their defaults, raw BGR24 video in AVI, which loses nothing and so allows
// exact comparison.
VideoFixture Avi(int w, int h) { return {.width = w, .height = h}; }
// A `cutTo` of 0 or more shortens the packets and -1 fills them with garbage. For raw AVI the cut
// must not be a multiple of the height: 1001 leaves a remainder of 1 at height 200, whereas 1000
// would be padded back to a full frame.
VideoFixture Damaged(VideoFixture fx, std::set<int> packets, int cutTo) {
    fx.damagedPackets = std::move(packets);
    fx.cutTo = cutTo;
    return fx;
}
// `added` comes on top of the scan already there, so 299 gives the frame of 300 scans and 255 the
// one of 256. These two cases lie on either side of what the import accepts.
VideoFixture ManyScans(VideoFixture fx, std::set<int> packets, int added) {
    fx.damagedPackets = std::move(packets);
    fx.scansAdded = added;
    return fx;
}
const VideoFixture kMjpeg{.codec = "mjpeg", .pixelFormat = AV_PIX_FMT_YUVJ420P};
// With B-frames the packets arrive in a different order from the pictures, so these cases show
// that slots follow display order.
const VideoFixture kMp4{.container = "mp4", .codec = "mpeg4", .pixelFormat = AV_PIX_FMT_YUV420P, .maxBFrames = 2};
const VideoFixture kMp4H264{.container = "mp4", .codec = "libx264", .pixelFormat = AV_PIX_FMT_YUV420P, .maxBFrames = 3};
// FFV1 is lossless, so the Matroska cases compare exactly, like raw AVI.
const VideoFixture kMkvFfv1{.container = "matroska", .codec = "ffv1", .pixelFormat = AV_PIX_FMT_BGR0};

// A damaged packet leaves no gap in the slots but does count towards `FrameCount`. With packet 1
// of 4 damaged and a count of 3, positions 0 to 2 are used up: frame 0 goes to slot 1, frame 2 to
// slot 2, and frame 3 is not taken. With a count of 10, frame 3 follows in slot 3.
INSTANTIATE_TEST_SUITE_P(
    Video, ImportCases,
    ::testing::Values(
        ImportCase{"FrameCount1TakesTheFirstFrame", Avi(320, 200), 4, Content::Detailed, 1, 1, {0}},
        ImportCase{"FrameCount10TakesAllFourFrames", Avi(320, 200), 4, Content::Detailed, 1, 10, {0, 1, 2, 3}},
        ImportCase{"FrameCountEqualToTheLength", Avi(320, 200), 4, Content::Detailed, 2, 4, {0, 1, 2, 3}},
        ImportCase{"SourceFrame3FrameCount5", Avi(320, 200), 6, Content::Detailed, 3, 5, {0, 1, 2, 3, 4}},
        ImportCase{"SourceFrame3FrameCount5ShortVideo", Avi(320, 200), 4, Content::Detailed, 3, 5, {0, 1, 2, 3}},
        ImportCase{"LargeFramesGiveTheirTopLeft", Avi(640, 480), 4, Content::Detailed, 1, 10, {0, 1, 2, 3}},
        ImportCase{"SmallFramesKeepTheRest", Avi(160, 120), 4, Content::Detailed, 1, 10, {0, 1, 2, 3}},
        ImportCase{"OddSizes", Avi(333, 97), 3, Content::Detailed, 7, 3, {0, 1, 2}},
        ImportCase{"NeverPastFrame256", Avi(320, 200), 4, Content::Detailed, 255, 255, {0, 1}},
        ImportCase{"LastSlotOnly", Avi(320, 200), 4, Content::Detailed, 255, 2, {0, 1}},
        ImportCase{"DamagedPacketIsSkipped", Damaged(Avi(320, 200), {1}, 1001), 4, Content::Detailed, 1, 10, {0, 2, 3}},
        ImportCase{"DamagedPacketUsesAPosition", Damaged(Avi(320, 200), {1}, 1001), 4, Content::Detailed, 1, 3, {0, 2}},
        ImportCase{"DamagedFirstPacket", Damaged(Avi(160, 120), {0}, 0), 4, Content::Detailed, 4, 10, {1, 2, 3}},
        ImportCase{"MjpegAvi", kMjpeg, 4, Content::Smooth, 1, 10, {0, 1, 2, 3}, false},
        ImportCase{"MjpegGarbagePacketIsSkipped", Damaged(kMjpeg, {2}, -1), 4, Content::Smooth, 1, 10, {0, 1, 3}, false},
        ImportCase{"MjpegCutPacketIsSkipped", Damaged(kMjpeg, {1}, 400), 4, Content::Smooth, 1, 10, {0, 2, 3}, false},
        ImportCase{"MjpegFrameOf300ScansIsSkipped", ManyScans(kMjpeg, {1, 2}, 299), 4, Content::Smooth, 1, 10, {0, 3}, false},
        ImportCase{"MjpegFrameOf256ScansIsRead", ManyScans(kMjpeg, {1}, 255), 4, Content::Smooth, 1, 10, {0, 1, 2, 3}, false},
        ImportCase{"Mp4WithBFrames", kMp4, 4, Content::Smooth, 1, 10, {0, 1, 2, 3}, false},
        ImportCase{"Mp4FirstTwoInDisplayOrder", kMp4, 5, Content::Smooth, 2, 2, {0, 1}, false},
        ImportCase{"Mp4H264", kMp4H264, 6, Content::Smooth, 1, 10, {0, 1, 2, 3, 4, 5}, false},
        ImportCase{"Mp4H264FirstThree", kMp4H264, 6, Content::Smooth, 9, 3, {0, 1, 2}, false},
        ImportCase{"MkvWithoutStatedLength", kMkvFfv1, 4, Content::Detailed, 1, 10, {0, 1, 2, 3}},
        ImportCase{"MkvStopsAtFrameCount", kMkvFfv1, 4, Content::Detailed, 1, 2, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames of changing size: each covers its own top-left part; the rest keeps
// what the frame before left there.
TEST(ImportSizes, FramesOfChangingSize) {
    TempFolder dir;
    const std::vector<Picture> frames{SmoothFrame(320, 200, 0), SmoothFrame(100, 60, 1), SmoothFrame(400, 250, 2),
                                      SmoothFrame(200, 150, 3), SmoothFrame(48, 200, 4)};
    WriteMjpegOfSizes(dir / "sizes.avi", frames);
    Imported run(10, 10);
    const Status s = OpenVideo(run.app, dir / "sizes.avi");
    ASSERT_TRUE(s) << s.message;
    // Slot 11 should show the 100x60 frame with frame 0 around it, and slot 12 is covered
    // completely by the 400x250 one. Slot 14 has the 48-wide strip over frame 3's 200x150 part,
    // with frame 2 still visible beyond that.
    const auto expected = ExpectedSlots(run.frameBefore(10), frames);
    for (std::size_t j = 0; j < frames.size(); ++j) {
        const Sample* slot = run.ws.frame(10 + int(j));
        int worst = 0;
        for (int i = 0; i < kFrameSamples; ++i) worst = std::max(worst, std::abs(int(slot[i]) - expected[j][i]));
        // The limit is tighter than the 16 used for the other lossy cases. These JPEGs are written
        // with full chroma resolution, so no colour is averaged between neighbouring pixels.
        EXPECT_LE(worst, 6) << "slot " << 10 + j;
    }
    // The direct neighbours of slots 10 to 14. Slot 15 is within the requested count of 10, but
    // the video has no sixth frame for it.
    for (int f : {9, 15}) EXPECT_TRUE(run.untouched(f)) << "slot " << f;
}

TEST(ImportProgress, StepsThroughTheBarThenZero) {
    TempFolder dir;
    std::vector<Picture> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(DetailedFrame(32, 32, i));
    WriteVideo(dir / "a.avi", Avi(32, 32), frames);
    WriteVideo(dir / "b.mkv", {.container = "matroska", .codec = "ffv1", .pixelFormat = AV_PIX_FMT_BGR0, .width = 32, .height = 32},
               frames);
    {
        // Each frame advances the bar by 256 / 4 = 64, and the final 0 clears it.
        Imported run(1, 4);
        ASSERT_TRUE(OpenVideo(run.app, dir / "a.avi"));
        EXPECT_EQ(run.display.progress, (std::vector<int>{64, 128, 192, 256, 0}));
    }
    {
        // The smaller of the two counts sets the step, so asking for 10 frames of a 4-frame file
        // still fills the bar.
        Imported run(1, 10);  // the AVI states 4 frames
        ASSERT_TRUE(OpenVideo(run.app, dir / "a.avi"));
        EXPECT_EQ(run.display.progress, (std::vector<int>{64, 128, 192, 256, 0}));
    }
    {
        // Here each step is 256 / 8 = 32. The file ends after 4 frames, so the bar gets to 128 and
        // then drops straight to 0.
        Imported run(1, 8);  // no stated length: measured against FrameCount
        ASSERT_TRUE(OpenVideo(run.app, dir / "b.mkv"));
        EXPECT_EQ(run.display.progress, (std::vector<int>{32, 64, 96, 128, 0}));
    }
}

TEST(ImportTruncated, KeepsTheFramesBeforeTheCut) {
    TempFolder dir;
    std::vector<Picture> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(DetailedFrame(320, 200, i));
    WriteVideo(dir / "full.avi", Avi(320, 200), frames);
    // A raw frame takes 320 * 200 * 3 = 192000 bytes, so the file is a little over 768000 and the
    // cut falls near 480000. Frames 0 and 1 end near 384000, and frame 2 would need about 576000.
    const auto size = std::filesystem::file_size(dir / "full.avi");
    // The frames fill nearly all of the file: 5/8 of it ends inside frame 2.
    CopyTruncated(dir / "full.avi", dir / "cut.avi", size * 5 / 8);

    Imported run(2, 10);
    const Status s = OpenVideo(run.app, dir / "cut.avi");
    ASSERT_TRUE(s) << s.message;
    const auto expected = ExpectedSlots(run.frameBefore(2), {frames[0], frames[1]});
    for (int j = 0; j < 2; ++j)
        EXPECT_TRUE(std::equal(expected[j].begin(), expected[j].end(), run.ws.frame(2 + j))) << "slot " << 2 + j;
    // Slot 4 is where the incomplete frame 2 would have gone, so this also shows that no part of
    // it was stored.
    for (int f : {1, 4, 5, 6}) EXPECT_TRUE(run.untouched(f)) << "slot " << f;
    EXPECT_EQ(run.ws.settings.SourceLoaded, 1);
}

// Files that give no frame: a message naming the file and the reason, and
// nothing changed at all.
struct FailureCase {
    const char* name;
    // A plain function pointer, so the table's lambdas cannot capture anything. Each gets the path
    // to create, and creating nothing is how the missing file is made.
    void (*make)(const std::filesystem::path&);
    const char* reason;  // part of the message after the file name
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

std::vector<Picture> FourFrames(int w, int h) {
    std::vector<Picture> f;
    for (int i = 0; i < 4; ++i) f.push_back(DetailedFrame(w, h, i));
    return f;
}

const FailureCase kFailures[] = {
    {"MissingFile", [](const std::filesystem::path&) {}, "No such file or directory"},
    {"TextFile", [](const std::filesystem::path& p) { std::ofstream(p) << "this is not a video, just some words\n"; },
     "not a recognised video file"},
    {"EmptyFile", [](const std::filesystem::path& p) { std::ofstream{p}; }, ""},
    {"WavAudioOnly", [](const std::filesystem::path& p) { WriteAudioOnly(p, "wav"); }, "no video stream"},
    {"AviAudioOnly", [](const std::filesystem::path& p) { WriteAudioOnly(p, "avi"); }, "no video stream"},
    {"HeaderOnly",
     [](const std::filesystem::path& p) {
         // The complete video is written beside `p`, inside the test's temporary folder. A 64x64
         // frame takes 12288 bytes, so the first 200 bytes of the file cannot hold even one.
         const auto full = p.parent_path() / "full.avi";
         WriteVideo(full, Avi(64, 64), FourFrames(64, 64));
         CopyTruncated(full, p, 200);
     },
     ""},
    {"EveryPacketDamaged",
     [](const std::filesystem::path& p) { WriteVideo(p, Damaged(Avi(64, 64), {0, 1, 2, 3}, 10), FourFrames(64, 64)); },
     "no frame could be decoded"},
};

class ImportFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ImportFailures, ReportTheFileAndChangeNothing) {
    const FailureCase& c = GetParam();
    TempFolder dir;
    const auto file = dir / "input.avi";
    c.make(file);

    Imported run(3, 5);
    const Status s = OpenVideo(run.app, file);
    ASSERT_FALSE(s);
    RecordProperty("message", s.message);
    const std::string prefix = "could not read " + file.string() + ": ";
    // `rfind` with position 0 only tries the start of the string, so this tests for a prefix. The
    // size check after it makes sure that some reason follows.
    EXPECT_EQ(s.message.rfind(prefix, 0), 0u) << s.message;
    EXPECT_GT(s.message.size(), prefix.size()) << "a reason is given";
    EXPECT_NE(s.message.find(c.reason), std::string::npos) << s.message;
    EXPECT_TRUE(run.ws.FrameStore == run.before);
    EXPECT_TRUE(run.ws.picture(PictureId::Source) == run.sourceBefore);
    EXPECT_EQ(run.ws.settings.SourceLoaded, 0);
    EXPECT_TRUE(run.display.changes.empty());
    // A failed import may report no progress at all, but if it did start the bar, it must have set
    // it back to 0.
    if (!run.display.progress.empty()) {
        EXPECT_EQ(run.display.progress.back(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Video, ImportFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A later import into the same slots replaces them; SourceLoaded stays 1 after a failure.
TEST(ImportAgain, FailureAfterSuccessKeepsTheFirstImport) {
    TempFolder dir;
    WriteVideo(dir / "a.avi", Avi(320, 200), FourFrames(320, 200));
    std::ofstream(dir / "bad.avi") << "nothing";
    Imported run(1, 4);
    ASSERT_TRUE(OpenVideo(run.app, dir / "a.avi"));
    // The reference is the state after the first import, not `run.before`: the failed second
    // import must neither change those frames nor roll them back.
    const FrameSamples after = run.ws.FrameStore;
    const Picture view = run.ws.picture(PictureId::Source);
    EXPECT_FALSE(OpenVideo(run.app, dir / "bad.avi"));
    EXPECT_TRUE(run.ws.FrameStore == after);
    EXPECT_TRUE(run.ws.picture(PictureId::Source) == view);
    EXPECT_EQ(run.ws.settings.SourceLoaded, 1);
}

// Frames imported from a video train one codebook over all of them.
TEST(ImportThenProcess, TrainsOverTheImportedFrames) {
    TempFolder dir;
    WriteVideo(dir / "a.avi", Avi(320, 200), FourFrames(320, 200));
    Imported run(1, 4);
    // Two iterations keep the training short. The test only asks whether `Process` accepts
    // imported frames and writes a codebook, not how good that codebook is.
    run.ws.settings.IterationCount = 2;
    run.ws.settings.InitMethod = InitMethod::Random;
    ASSERT_TRUE(OpenVideo(run.app, dir / "a.avi"));
    const Status s = Process(run.app);
    ASSERT_TRUE(s) << s.message;
    const auto& cb = run.ws.codebook(BlockKind::Char8x8);
    EXPECT_TRUE(std::any_of(cb.begin(), cb.end(), [](Sample v) { return v != 0; })) << "a codebook was trained";
    EXPECT_EQ(run.display.progress.back(), 0);
}

}  // namespace
}  // namespace vz::test
