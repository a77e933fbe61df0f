// Videos that are not what they seem: a header that under-states the frame
// count, "Amount of Frames" above the clip's length, streams that stop
// delivering (named pipes that never end or stall half-way, a concatenation
// list naming a pipe), frames above the size limit inside the stream. Frames
// are read until the stream ends, only frames that were read are trained on
// and played, every wait is bounded (a stalled stream is refused and leaves
// nothing behind), and a refused frame is refused by name.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/open_video.h"
#include "app/commands/process.h"
#include "app/controls.h"
#include "c64/prg/frame_codes.h"
#include "file_helpers.h"
#include "sample_files.h"
#include "temp_folder.h"
#include "video_fixture.h"
#include "workspace_snapshot.h"

namespace vz::hardening {
namespace {

using namespace vz::samples;
using namespace std::chrono_literals;
using test::TempFolder;

class NoticeDisplay final : public Display {
public:
    void pictureChanged(PictureId) override {}
    void progressChanged(int value) override { progress.push_back(value); }
    void statusMessage(const std::string& text) override { notices.push_back(text); }
    std::vector<int> progress;
    std::vector<std::string> notices;
};

struct Session {
    Workspace ws;
    NoticeDisplay display;
    Application app{ws, display};

    Session(int sourceFrame, int frameCount) {
        app.showFirstDisplay();
        for (std::size_t i = 0; i < ws.FrameStore.size(); ++i) ws.FrameStore[i] = Sample((i * 31 + i / 4096) & 255);
        SetSourceImageFrame(app, sourceFrame);
        SetAmountOfFrames(app, frameCount);
        ws.settings.IterationCount = 2;
    }
    std::vector<Sample> frames(int first, int count) const {
        return {ws.frame(first), ws.frame(first) + std::size_t(count) * kFrameSlotSize};
    }
};

// Frames of the clip as a header that states the truth would have them imported.
std::vector<Sample> importedFrames(const Bytes& avi, int sourceFrame, int count) {
    TempFolder folder;
    WriteAll(folder / "clip.avi", avi);
    Session s(sourceFrame, count);
    EXPECT_TRUE(OpenVideo(s.app, folder / "clip.avi").ok);
    return s.frames(sourceFrame, count);
}

TEST(VideoLength, HeaderThatUnderStatesTheLengthLosesNoFrame) {
    const Bytes clip = AviUncompressed(32, 24, 4);
    for (std::uint32_t stated : {1u, 2u, 3u}) {
        SCOPED_TRACE("header states " + std::to_string(stated) + " of 4 frames");
        TempFolder folder;
        WriteAll(folder / "short-header.avi", AviStating(clip, stated));
        {
            VideoReader reader;
            ASSERT_TRUE(reader.open(folder / "short-header.avi").ok);
            ASSERT_EQ(reader.statedLength(), stated) << "the header is read as under-stating";
        }
        Session s(3, 10);
        const Status st = OpenVideo(s.app, folder / "short-header.avi");
        ASSERT_TRUE(st.ok) << st.message;
        EXPECT_EQ(s.frames(3, 4), importedFrames(clip, 3, 4)) << "all four frames are read";
        ASSERT_EQ(s.display.notices.size(), 1u);
        EXPECT_EQ(s.display.notices[0], "read 4 frames from " + (folder / "short-header.avi").string() +
                                             " (10 asked for; training and the animation use the 4 read)");
        // The stated length scales the progress bar; it never goes past its end.
        EXPECT_EQ(s.display.progress.back(), 0);
        for (int p : s.display.progress) EXPECT_LE(p, 256);
    }
}

TEST(VideoLength, AllFramesAskedForAreNotedPlainly) {
    TempFolder folder;
    WriteAll(folder / "clip.avi", AviUncompressed(32, 24, 4));
    Session s(1, 3);
    ASSERT_TRUE(OpenVideo(s.app, folder / "clip.avi").ok);
    EXPECT_EQ(s.display.notices, std::vector<std::string>{"read 3 frames from " + (folder / "clip.avi").string()});
    EXPECT_EQ(s.ws.settings.trainingFrameCount(), 3);
}

// Fewer frames than "Amount of Frames" are noted whether the clip is short or
// the frames end at the frame store's last before it does.
TEST(VideoLength, FramesCutAtTheLastFrameAreNotedAsAShortClipIs) {
    TempFolder folder;
    WriteAll(folder / "clip.avi", AviUncompressed(32, 24, 10));
    WriteAll(folder / "short.avi", AviUncompressed(32, 24, 4));
    const struct {
        int sourceFrame, frameCount;
        const char* clip;
        int read;
        std::string note;  // after "read N frames from FILE"
    } cases[] = {
        {250, 10, "clip.avi", 7, " (10 asked for; frames end at 256, so training and the animation use the 7 read)"},
        {255, 3, "clip.avi", 2, " (3 asked for; frames end at 256, so training and the animation use the 2 read)"},
        {254, 10, "short.avi", 3, " (10 asked for; frames end at 256, so training and the animation use the 3 read)"},
        {250, 10, "short.avi", 4, " (10 asked for; training and the animation use the 4 read)"},
        {250, 7, "clip.avi", 7, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameCount) + " frames from " + std::to_string(c.sourceFrame) + " of " + c.clip);
        Session s(c.sourceFrame, c.frameCount);
        ASSERT_TRUE(OpenVideo(s.app, folder / c.clip).ok);
        EXPECT_EQ(s.display.notices, std::vector<std::string>{"read " + std::to_string(c.read) + " frames from " +
                                                              (folder / c.clip).string() + c.note});
        EXPECT_EQ(s.ws.settings.trainingFrameCount(), c.read);
    }
}

// "Amount of Frames" 10 over a 4-frame clip trains and plays exactly what
// "Amount of Frames" 4 does; frames past the clip are neither read nor written.
TEST(VideoLength, FramesPastTheClipAreNotTrainedOrPlayed) {
    TempFolder folder;
    WriteAll(folder / "clip.avi", AviUncompressed(48, 40, 4));
    Session longer(2, 10), exact(2, 4);
    const std::vector<Sample> pastTheClip = longer.frames(6, 6);
    ASSERT_TRUE(OpenVideo(longer.app, folder / "clip.avi").ok);
    ASSERT_TRUE(OpenVideo(exact.app, folder / "clip.avi").ok);
    EXPECT_EQ(longer.frames(6, 6), pastTheClip);
    EXPECT_EQ(longer.ws.settings.FrameCount, 10) << "the control keeps its value";
    EXPECT_EQ(longer.ws.settings.trainingFrameCount(), 4);

    ASSERT_TRUE(Process(longer.app).ok);
    ASSERT_TRUE(Process(exact.app).ok);
    EXPECT_EQ(longer.ws.codebook(BlockKind::Char8x8), exact.ws.codebook(BlockKind::Char8x8));
    EXPECT_EQ(longer.ws.ScreenCodes, exact.ws.ScreenCodes);
    EXPECT_EQ(c64::EncodeTrainingFrameCodes(longer.ws, longer.ws.settings.trainingFrameCount()).size(), 4u) << "the animation plays the frames read";

    // Training from a later frame of the clip stops at its end too; from
    // outside the clip "Amount of Frames" counts as it stands.
    SetSourceImageFrame(longer.app, 4);
    EXPECT_EQ(longer.ws.settings.trainingFrameCount(), 2);
    SetSourceImageFrame(longer.app, 6);
    EXPECT_EQ(longer.ws.settings.trainingFrameCount(), 10);
    SetSourceImageFrame(longer.app, 1);
    EXPECT_EQ(longer.ws.settings.trainingFrameCount(), 10);
}

// Pictures put frames together by hand: after a picture load, "Amount of
// Frames" counts as it stands, as it always did without a video.
TEST(VideoLength, PictureLoadGivesAmountOfFramesBack) {
    TempFolder folder;
    WriteAll(folder / "clip.avi", AviUncompressed(32, 24, 2));
    WriteAll(folder / "pic.bmp", Bmp24(PatternPicture(320, 200, 3)));
    Session s(1, 5);
    EXPECT_EQ(s.ws.settings.trainingFrameCount(), 5);
    ASSERT_TRUE(OpenVideo(s.app, folder / "clip.avi").ok);
    EXPECT_EQ(s.ws.settings.trainingFrameCount(), 2);
    ASSERT_TRUE(OpenBitmap(s.app, folder / "pic.bmp").ok);
    EXPECT_EQ(s.ws.settings.trainingFrameCount(), 5);
}

// A named pipe the test holds open for writing: the reader sees data only as
// far as the test wrote it, then waits. Should a read wait without bound, a
// watchdog closes the pipe after a while, so the test ends and reports it.
class StalledPipe {
public:
    StalledPipe(const fs::path& path, const Bytes& written) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);  // holds both ends: opening never waits
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::write(fd_, written.data(), written.size()), ssize_t(written.size())) << "fits the pipe's buffer";
        watchdog_ = std::thread([this] {
            for (int i = 0; i < 300 && !done_; ++i) std::this_thread::sleep_for(100ms);
            if (done_) return;
            waited_ = true;
            ::close(fd_);
        });
    }
    ~StalledPipe() {
        done_ = true;
        watchdog_.join();
        if (!waited_) ::close(fd_);
    }
    bool waitedWithoutBound() {
        done_ = true;
        watchdog_.join();
        watchdog_ = std::thread([] {});
        return waited_;
    }

private:
    int fd_ = -1;
    std::atomic<bool> done_{false}, waited_{false};
    std::thread watchdog_;
};

struct StallCase {
    std::string name;
    std::size_t bytesWritten;  // of a good three-frame clip
    bool frameBeforeStall;     // one frame was stored, and must be given back
};

TEST(VideoStall, StreamThatStopsDeliveringIsRefusedAndLeavesNothing) {
    const Bytes clip = AviUncompressed(32, 24, 3);
    const std::size_t secondFrame = RiffChunkOffset(clip, "movi") + 8 + 32 * 24 * 3 + 8;
    const std::vector<StallCase> cases{
        {"nothing at all", 0, false},
        {"headers only", RiffChunkOffset(clip, "movi"), false},
        {"the first frame, then nothing", secondFrame + 100, true},
    };
    const VideoReader::Limits limits{.frameWait = 200ms, .pipes = true};
    for (const StallCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path pipe = folder / "stream.avi";
        StalledPipe writer(pipe, Truncated(clip, c.bytesWritten));
        Session s(3, 5);
        const WorkspaceSnapshot before(s.ws);
        const auto start = std::chrono::steady_clock::now();
        const Status st = OpenVideoWithLimits(s.app, pipe, limits);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(writer.waitedWithoutBound()) << "the read waited until the pipe was closed";
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.message, "could not read " + pipe.string() + ": no frame within 0.2 s");
        EXPECT_EQ(before.differencesFrom(s.ws), "") << "nothing of the stream stays";
        EXPECT_TRUE(s.display.notices.empty());
        EXPECT_GE(took, 200ms);
        // A frame stored before the stall moved the progress bar.
        const bool moved = std::any_of(s.display.progress.begin(), s.display.progress.end(), [](int p) { return p > 0; });
        EXPECT_EQ(moved, c.frameBeforeStall);
    }
}

// The same limits on a whole file: the wait restarts with every frame, so a
// clip that delivers reads completely.
TEST(VideoStall, PipeThatDeliversEverythingReads) {
    TempFolder folder;
    const Bytes clip = AviUncompressed(32, 24, 3);
    const fs::path pipe = folder / "stream.avi";
    StalledPipe writer(pipe, clip);
    Session s(1, 3);
    const Status st = OpenVideoWithLimits(s.app, pipe, {.frameWait = 2s, .pipes = true});
    EXPECT_FALSE(writer.waitedWithoutBound());
    ASSERT_TRUE(st.ok) << st.message;
    EXPECT_EQ(s.frames(1, 3), importedFrames(clip, 1, 3));
}

// Named pipes are not read by default, not even through a list that names one.
TEST(VideoStall, ConcatenationListNamingAPipeIsRefusedWithoutWaiting) {
    TempFolder folder;
    const fs::path list = folder / "list.avi";
    const std::string text = "ffconcat version 1.0\nfile 'pipe.avi'\n";
    WriteAll(list, Bytes(text.begin(), text.end()));
    StalledPipe writer(folder / "pipe.avi", AviUncompressed(32, 24, 1));
    Session s(1, 2);
    const WorkspaceSnapshot before(s.ws);
    const Status st = OpenVideo(s.app, list);
    EXPECT_FALSE(writer.waitedWithoutBound());
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.message.find("could not read " + list.string() + ": not a video container"), std::string::npos)
        << st.message;
    EXPECT_EQ(before.differencesFrom(s.ws), "");
}

// A PNG-coded clip whose frames listed in `oversized` declare `width` x
// `height` pixels in their header (their data stays that of a small frame).
fs::path clipWithOversizedFrames(const TempFolder& folder, const std::set<int>& oversized, std::uint32_t width,
                                 std::uint32_t height) {
    const fs::path made = folder / "made.avi";
    const std::vector<Picture> frames{PatternPicture(32, 24, 0), PatternPicture(32, 24, 1), PatternPicture(32, 24, 2)};
    test::WriteVideo(made, {.codec = "png", .pixelFormat = AV_PIX_FMT_RGB24, .width = 32, .height = 24}, frames);
    Bytes a = ReadFileBytes(made);
    const std::string ihdr = "IHDR";
    int frame = 0;
    for (auto it = a.begin(); (it = std::search(it, a.end(), ihdr.begin(), ihdr.end())) != a.end(); ++it, ++frame)
        if (oversized.count(frame))
            for (int k = 0; k < 4; ++k) {
                it[4 + k] = std::uint8_t(width >> (24 - 8 * k));
                it[8 + k] = std::uint8_t(height >> (24 - 8 * k));
            }
    WriteAll(folder / "clip.avi", a);
    return folder / "clip.avi";
}

// Above the limit in area, or on one side only.
struct OversizedCase {
    std::uint32_t width, height;
};

void PrintTo(const OversizedCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class VideoFrameSize : public ::testing::TestWithParam<OversizedCase> {};

TEST_P(VideoFrameSize, FrameAboveTheLimitIsSkippedAndNamed) {
    const auto [width, height] = GetParam();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string tooLarge = "frame of " + size + " pixels is larger than the 8192x8192 this program reads";
    TempFolder folder;
    {
        VideoReader reader;
        ASSERT_TRUE(reader.open(clipWithOversizedFrames(folder, {1}, width, height)).ok);
        Picture out;
        EXPECT_EQ(reader.next(out, kFrameWidth, kFrameHeight), VideoReader::Step::Frame);
        EXPECT_EQ(reader.next(out, kFrameWidth, kFrameHeight), VideoReader::Step::Skipped);
        EXPECT_EQ(reader.lastError(), tooLarge);
        EXPECT_EQ(reader.next(out, kFrameWidth, kFrameHeight), VideoReader::Step::Frame);
    }
    for (const std::set<int>& oversized : {std::set<int>{1}, std::set<int>{1, 2}}) {
        Session s(1, 3);
        const Status st = OpenVideo(s.app, clipWithOversizedFrames(folder, oversized, width, height));
        ASSERT_TRUE(st.ok) << st.message;
        EXPECT_EQ(s.ws.settings.VideoFramesRead, 3 - int(oversized.size())) << "the other frames are read";
    }
    // When the first frame is too large, the stream's own size is.
    Session s(1, 3);
    const WorkspaceSnapshot before(s.ws);
    const fs::path clip = clipWithOversizedFrames(folder, {0, 1, 2}, width, height);
    const Status st = OpenVideo(s.app, clip);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, "could not read " + clip.string() + ": video frames of " + size +
                              " pixels are larger than the 8192x8192 this program reads");
    EXPECT_EQ(before.differencesFrom(s.ws), "");
}

INSTANTIATE_TEST_SUITE_P(Limits, VideoFrameSize,
                         ::testing::Values(OversizedCase{9000, 8000}, OversizedCase{16384, 16},
                                           OversizedCase{10000, 1}, OversizedCase{1, 8193}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace vz::hardening
