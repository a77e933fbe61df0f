// Hostile inputs for every load command ("Open Bitmap", "Open Codebook 8x8",
// "Open Codebook 16x16", "Open AVI"): each one is refused with a message that
// names the file and says why, nothing in the Workspace changes, the input
// file stays as it was and no file is left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/commands/open_bitmap.h"
#include "app/commands/open_codebook.h"
#include "app/commands/open_video.h"
#include "app/controls.h"
#include "input/qt_image_module.h"
#include "input/video_module.h"
#include "file_helpers.h"
#include "picture_writers.h"
#include "sample_files.h"
#include "workspace/file_name_text.h"
#include "workspace_snapshot.h"

namespace vz::hardening {
namespace {

using namespace vz::samples;

// The values index kCommandNames, so the two must keep the same order, and kCommandCount must grow
// with them.
enum Command { kOpenBitmap, kOpenCodebook8x8, kOpenCodebook16x16, kOpenVideo };
constexpr int kCommandCount = 4;
const char* const kCommandNames[kCommandCount] = {"Open Bitmap", "Open Codebook 8x8", "Open Codebook 16x16",
                                                  "Open AVI"};

Status runCommand(Command c, Application& app, const fs::path& file) {
    switch (c) {
        case kOpenBitmap: return OpenBitmap(app, file);
        case kOpenCodebook8x8: return OpenCodebook8x8(app, file);
        case kOpenCodebook16x16: return OpenCodebook16x16(app, file);
        case kOpenVideo: return OpenVideo(app, file);
    }
    // Reached only with a value outside the enum, since each case above returns.
    return Status::failure("unknown command");
}

using CommandSet = std::vector<Command>;
// For inputs that only the three picture commands are expected to refuse; a row that uses
// kAllLoads also claims a refusal from "Open AVI".
const CommandSet kPictureLoads{kOpenBitmap, kOpenCodebook8x8, kOpenCodebook16x16};
const CommandSet kAllLoads{kOpenBitmap, kOpenCodebook8x8, kOpenCodebook16x16, kOpenVideo};

// One hostile input: how to make it inside a folder (returns the path that
// the dialog would have returned), which commands must refuse it, and a word
// the reason must contain (lower case; empty: any reason).
struct HostileInput {
    std::string name;
    // Called once for each command, each time with an empty folder. It may stay null where a test
    // makes the path itself and hands it to expectRefused.
    std::function<fs::path(const fs::path& folder)> make;
    CommandSet commands;
    // Searched for in the lower-cased reason, so a capital letter here could never match.
    std::string reason;
};

// A failed write marks the test as failed but only leaves WriteAll, so the path is returned all
// the same.
fs::path fileWith(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    WriteAll(folder / name, bytes);
    return folder / name;
}

// The returned function keeps its own copies of the name and the generator, and the bytes are made
// only when it runs, not when the table is built.
std::function<fs::path(const fs::path&)> file(std::string name, std::function<Bytes()> bytes) {
    return [name, bytes](const fs::path& folder) { return fileWith(folder, name, bytes()); };
}

Bytes goodJpeg() { return Jpeg(PatternPicture(64, 48, 1), JpegKind::YCbCr420); }
Bytes goodAvi() { return AviUncompressed(32, 24, 3); }
Bytes text(const std::string& t) { return Bytes(t.begin(), t.end()); }
// An 8x4 RLE8 BMP with the given codes.
Bytes rle8(const Bytes& codes) { return BmpRunLength(8, 8, 4, codes); }

// A good AVI whose headers declare frames of width x height.
Bytes aviOfSize(std::uint32_t width, std::uint32_t height) {
    Bytes a = goodAvi();
    // The offset points at the chunk's size: 4 bytes of chunk size and 4 of header size come
    // before the width at 8 and the height at 12. Only these two fields change; the frame data
    // stay those of 32 x 24.
    const std::size_t strf = RiffChunkOffset(a, "strf");  // size, then the bitmap header
    for (int i = 0; i < 4; ++i) {
        a[strf + 8 + i] = std::uint8_t(width >> (8 * i));
        a[strf + 12 + i] = std::uint8_t(height >> (8 * i));
    }
    return a;
}

// A Y4M stream header declaring frames of width x height, and one grey frame's worth of data.
Bytes y4mOfSize(const std::string& width, const std::string& height) {
    // Width and height are text so that a case can declare what no unsigned number holds, such as
    // -16.
    Bytes y = text("YUV4MPEG2 W" + width + " H" + height + " F25:1 Ip A1:1 Cmono\nFRAME\n");
    // 64 bytes follow whatever size is declared. For 16 x 16384 that is far less than the 262144
    // bytes of one frame, so the reason expected in the table has to come from the declared size,
    // not from the missing data.
    y.resize(y.size() + 64, 0x80);
    return y;
}

// An arithmetic-coded JPEG cut to `percent` of its size, with the end-of-image
// marker put back: its decoder reads zeros past the cut without a warning.
HostileInput arithmeticCut(JpegKind kind, int percent) {
    const std::string name = std::string(kind == JpegKind::Arithmetic ? "" : "progressive ") +
                             "arithmetic-coded JPEG cut at " + std::to_string(percent) + " % and ended";
    return {name, file("cut-arith.jpg", [kind, percent] {
                Bytes j = Jpeg(PatternPicture(320, 128, 1), kind);
                // Multiplied before dividing, since percent / 100 alone would be 0 in whole
                // numbers: 1000 bytes at 10 % keep 100, and the end marker makes 102.
                j.resize(j.size() * std::size_t(percent) / 100);
                j.insert(j.end(), {0xFF, 0xD9});
                return j;
            }),
            kPictureLoads, "truncated"};
}

std::vector<HostileInput> hostileInputs() {
    // Both pictures are made once and copied into the lambdas that use them ([=]), so the table
    // stays usable after this function returns.
    const Bytes bmp = Bmp24(PatternPicture(64, 40, 2));
    const Bytes png = Png(PatternPicture(64, 40, 3));
    std::vector<HostileInput> inputs{
        {"empty file", file("empty.bmp", [] { return Bytes{}; }), kPictureLoads, "empty"},
        {"empty video file", file("empty.avi", [] { return Bytes{}; }), {kOpenVideo}, ""},
        {"text file", file("notes.bmp", [] { return Bytes{'h', 'e', 'l', 'l', 'o', '\n'}; }), kAllLoads, ""},
        {"BMP cut in its header", file("cut-header.bmp", [=] { return Truncated(bmp, 30); }), kPictureLoads,
         "truncated"},
        {"BMP cut in its pixels", file("cut-pixels.bmp", [=] { return Truncated(bmp, bmp.size() - 100); }),
         kPictureLoads, "truncated"},
        {"RLE BMP without its end", file("cut-rle.bmp", [] {
             const Bytes rle = BmpPalette8(40, 30, true);
             // Drops the two-byte end code and nothing else: every line of the picture is still
             // there, yet the file counts as truncated.
             return Truncated(rle, rle.size() - 2);
         }),
         kPictureLoads, "truncated"},
        {"JPEG cut before its scan", file("cut-header.jpg", [] { return Truncated(goodJpeg(), 300); }),
         kPictureLoads, "truncated"},
        {"JPEG cut in its scan", file("cut-scan.jpg", [] {
             const Bytes j = goodJpeg();
             // Three quarters keep all of the headers and part of the scan, unlike the cut at 300
             // bytes above.
             return Truncated(j, j.size() * 3 / 4);
         }),
         kPictureLoads, "truncated"},
        {"progressive JPEG cut in its scans", file("cut-progressive.jpg", [] {
             const Bytes j = Jpeg(PatternPicture(64, 48, 1), JpegKind::Progressive);
             return Truncated(j, j.size() / 2);
         }),
         kPictureLoads, "truncated"},
        {"PNG without its end chunk", file("cut-end.png", [=] { return Truncated(png, png.size() - 12); }),
         kPictureLoads, "truncated"},
        {"PNG cut in its data", file("cut-data.png", [=] { return Truncated(png, png.size() / 2); }), kPictureLoads,
         "truncated"},
        {"GIF without its trailer", file("cut.gif", [] {
             const Bytes g = Gif(30, 20);
             // The trailer is a single byte, so the picture data themselves are complete.
             return Truncated(g, g.size() - 1);
         }),
         kPictureLoads, "truncated"},
        {"AVI cut in its headers", file("cut-header.avi", [] {
             const Bytes a = goodAvi();
             // The file stops where the size of the stream format chunk should begin, so there is
             // no bitmap header to read.
             return Truncated(a, RiffChunkOffset(a, "strf"));
         }),
         kAllLoads, ""},
        {"AVI cut before its frames", file("cut-movi.avi", [] {
             const Bytes a = goodAvi();
             // Here the headers survive and the frames are gone.
             return Truncated(a, RiffChunkOffset(a, "movi"));
         }),
         kAllLoads, ""},
        {"AVI declaring frames of 100000 x 100000", file("huge.avi", [] {
             Bytes a = goodAvi();
             const std::size_t strf = RiffChunkOffset(a, "strf");  // size, then the bitmap header
             // Changes the same two fields as aviOfSize; 100000 is 0x186A0, stored as A0 86 01 00.
             for (std::size_t at : {strf + 8, strf + 12})
                 for (int i = 0; i < 4; ++i) a[at + i] = std::uint8_t(100000 >> (8 * i));
             return a;
         }),
         kAllLoads, ""},
        {"BMP claiming 100000 x 100000", file("huge.bmp", [] { return BmpClaiming(100000, 100000); }), kAllLoads,
         ""},
        {"BMP claiming 100000 x -100000 (top-down)", file("huge-top-down.bmp",
                                                          [] { return BmpClaiming(100000, -100000); }),
         kPictureLoads, ""},
        {"JPEG declaring 65500 x 65500", file("huge.jpg", [] { return JpegDeclaring(goodJpeg(), 65500, 65500); }),
         kPictureLoads, ""},
        {"progressive JPEG declaring 65500 x 65500", file("huge-progressive.jpg", [] {
             return JpegDeclaring(Jpeg(PatternPicture(64, 48, 1), JpegKind::Progressive), 65500, 65500);
         }),
         kPictureLoads, ""},
        {"JPEG declaring 0 x 0", file("zero.jpg", [] { return JpegDeclaring(goodJpeg(), 0, 0); }), kPictureLoads,
         ""},
        {"CMYK JPEG", file("cmyk.jpg", [] { return Jpeg(PatternPicture(32, 16, 0), JpegKind::Cmyk); }),
         kPictureLoads, "cmyk"},
        {"12-bit JPEG", file("twelve-bit.jpg",
                             [] { return JpegTwelveBit(Jpeg(PatternPicture(32, 16, 0), JpegKind::Grey)); }),
         kPictureLoads, "12-bit"},
        {"1-bit BMP without a palette", file("no-palette-1.bmp", [] { return BmpWithoutPalette(1, 16, 8); }),
         kPictureLoads, "palette"},
        {"4-bit BMP without a palette", file("no-palette-4.bmp", [] { return BmpWithoutPalette(4, 16, 8); }),
         kPictureLoads, "palette"},
        {"8-bit BMP without a palette", file("no-palette-8.bmp", [] { return BmpWithoutPalette(8, 16, 8); }),
         kPictureLoads, "palette"},
        {"RLE8 run past the end of a line", file("rle8-run.bmp", [] { return rle8({9, 1, 0, 0}); }), kPictureLoads,
         "past the end of line"},
        {"RLE8 literal past the end of a line", file("rle8-literal.bmp", [] {
             // A literal of ten indices in a line of eight. Ten is even, so no padding byte
             // follows and 0 0 is the end of the line.
             return rle8({0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0});
         }),
         kPictureLoads, "past the end of line"},
        {"RLE8 jump beyond the picture", file("rle8-jump.bmp", [] { return rle8({8, 1, 0, 2, 0, 5}); }),
         kPictureLoads, "jump"},
        {"RLE8 ending early", file("rle8-early.bmp", [] {
             // Two full lines, each closed by 0 0, and then the end code 0 1: the reason has to
             // count 2 of the 4 lines.
             return BmpRunLength(8, 8, 4, {8, 1, 0, 0, 8, 2, 0, 0, 0, 1});
         }),
         kPictureLoads, "ends after 2 of 4 lines"},
        {"RLE4 run past the end of a line", file("rle4-run.bmp", [] {
             // Nine pixels, alternating 1 and 2 from the two halves of 0x12, in a line of eight.
             // The second line is sound, so only the first can be the cause.
             return BmpRunLength(4, 8, 2, {9, 0x12, 0, 0, 8, 0x34, 0, 0, 0, 1});
         }),
         kPictureLoads, "past the end of line"},
        {"RLE4 literal past the end of a line", file("rle4-literal.bmp", [] {
             return BmpRunLength(4, 8, 2, {0, 10, 0x12, 0x34, 0x56, 0x78, 0x9A, 0, 0, 0, 8, 0x11, 0, 0, 0, 1});
         }),
         kPictureLoads, "past the end of line"},
        {"RLE4 jump beyond the picture", file("rle4-jump.bmp", [] {
             // Jumps 9 right and 0 down from the start of a line of 8, which lands beyond its end.
             return BmpRunLength(4, 8, 2, {0, 2, 9, 0, 0, 0, 8, 0x11, 0, 0, 0, 1});
         }),
         kPictureLoads, "jump"},
        {"RLE4 ending early", file("rle4-early.bmp", [] { return BmpRunLength(4, 8, 3, {8, 0x12, 0, 1}); }),
         kPictureLoads, "ends after 0 of 3 lines"},
        {"GIF with its picture data cut short", file("cut-lzw.gif", [] { return GifDamaged(GifDamage::CutShortData); }),
         kPictureLoads, "damaged"},
        {"GIF with garbage picture data", file("garbage-lzw.gif", [] { return GifDamaged(GifDamage::GarbageData); }),
         kPictureLoads, "damaged"},
        {"GIF with LZW code size 0", file("code-size-0.gif", [] { return GifDamaged(GifDamage::CodeSizeZero); }),
         kPictureLoads, "code size 0"},
        {"GIF with LZW code size 12", file("code-size-12.gif", [] { return GifDamaged(GifDamage::CodeSizeTwelve); }),
         kPictureLoads, "code size 12"},
        {"GIF frame wholly off its screen", file("off-screen.gif", [] { return GifDamaged(GifDamage::FrameOffScreen); }),
         kPictureLoads, "outside its screen"},
        {"progressive JPEG repeating a refinement scan", file("many-scans.jpg", [] {
             // Each repeated scan costs few bytes but a pass over the whole picture, so a small
             // file could keep a decoder busy for long; the reason expected is the limit on scans.
             return JpegRepeatingLastScan(Jpeg(PatternPicture(64, 48, 1), JpegKind::Progressive), 1000);
         }),
         kPictureLoads, "more than 256 scans"},
        {"PNG starting with a text chunk", file("text-first.png", [=] {
             // A well-formed tEXt chunk: length 4, type, then the keyword "a", a zero and the text
             // "bc".
             Bytes text = {0, 0, 0, 4, 't', 'E', 'X', 't', 'a', 0, 'b', 'c'};
             // The check covers type and data, 8 bytes from offset 4, but not the length. It must
             // be right, or the picture could be refused for a bad check instead of for the order
             // of its chunks.
             const uLong crc = crc32(0, text.data() + 4, 8);
             for (int i = 3; i >= 0; --i) text.push_back(std::uint8_t(crc >> (8 * i)));
             // The chunk goes between the 8-byte signature and IHDR, which PNG requires to come
             // first.
             Bytes p(png.begin(), png.begin() + 8);
             p.insert(p.end(), text.begin(), text.end());
             p.insert(p.end(), png.begin() + 8, png.end());
             return p;
         }),
         kPictureLoads, "damaged (the first chunk is not ihdr)"},
        {"PNG whose image data fails its check", file("bad-check.png", [=] { return PngWithBadDataCheck(png); }),
         kPictureLoads, "incorrect data check"},
        {"AVI declaring frames of 9000 x 9000", file("large.avi", [] { return aviOfSize(9000, 9000); }), {kOpenVideo},
         "larger than the 8192x8192"},
        {"AVI declaring frames of 16384 x 16", file("wide.avi", [] { return aviOfSize(16384, 16); }), {kOpenVideo},
         "16384x16 pixels are larger than the 8192x8192"},
        {"AVI declaring frames of 10000 x 1", file("line.avi", [] { return aviOfSize(10000, 1); }), {kOpenVideo},
         "10000x1 pixels are larger than the 8192x8192"},
        {"Y4M of 16 x 16384 frames", file("tall.y4m", [] { return y4mOfSize("16", "16384"); }), {kOpenVideo},
         "16x16384 pixels are larger than the 8192x8192"},
        {"Y4M of 0 x 0 frames", file("zero.y4m", [] { return y4mOfSize("0", "0"); }), {kOpenVideo},
         "frame size 0x0 is not a valid picture size"},
        {"Y4M of -16 x -16 frames", file("negative.y4m", [] { return y4mOfSize("-16", "-16"); }), {kOpenVideo},
         "frame size -16x-16 is not a valid picture size"},
        {"concatenation list naming a video", [](const fs::path& folder) {
             // The clip is a good one and lies beside the list, so opening it would succeed; the
             // refusal has to be about the list itself.
             fileWith(folder, "clip.avi", goodAvi());
             return fileWith(folder, "list.avi", text("ffconcat version 1.0\nfile 'clip.avi'\n"));
         },
         {kOpenVideo}, "concat"},
        {"concatenation list naming itself", file("self.avi", [] {
             // Followed without a limit, a list that names itself twice would double at every
             // level.
             return text("ffconcat version 1.0\nfile 'self.avi'\nfile 'self.avi'\n");
         }),
         {kOpenVideo}, "concat"},
        {"playlist naming a video", [](const fs::path& folder) {
             // The clip is there and good here too, so a reader that followed the playlist would
             // succeed and the test would notice.
             fileWith(folder, "clip.avi", goodAvi());
             return fileWith(folder, "list.avi", text("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nclip.avi\n"));
         },
         {kOpenVideo}, "hls"},
        {"name that is a picture-sequence pattern", [](const fs::path& folder) {
             // Both pictures exist, but no file has the name "img%d.png". A reader that expands
             // the pattern would load them; the name has to be taken literally and not be found.
             fileWith(folder, "img1.png", Png(PatternPicture(16, 16, 1)));
             fileWith(folder, "img2.png", Png(PatternPicture(16, 16, 2)));
             return folder / "img%d.png";
         },
         {kOpenVideo}, "no such file"},
        {"picture given as a video", file("picture.avi", [=] { return png; }), {kOpenVideo}, "video container"},
        {"folder", [](const fs::path& folder) {
             // The ending .bmp makes the folder look like a picture, so the name alone does not
             // give it away.
             fs::create_directory(folder / "pictures.bmp");
             return folder / "pictures.bmp";
         },
         kAllLoads, "directory"},
        {"link that points to itself", [](const fs::path& folder) {
             // Target and link are the same path, so following it never arrives at a file. The
             // link itself does exist, which is why expectRefused looks at it without following
             // it.
             fs::create_symlink(folder / "loop.bmp", folder / "loop.bmp");
             return folder / "loop.bmp";
         },
         kAllLoads, "symbolic links"},
        {"file removed between dialog and read", [](const fs::path& folder) {
             const fs::path chosen = fileWith(folder, "gone.bmp", Bmp24(PatternPicture(8, 8)));
             // The path returned names nothing, so expectRefused also checks that the refused load
             // did not create it.
             fs::remove(chosen);  // the dialog returned it; then it went away
             return chosen;
         },
         kAllLoads, ""},
        {"damaged file at a path with spaces and non-ASCII characters", [](const fs::path& folder) {
             fs::create_directory(folder / "Bilder für Zoë");
             return fileWith(folder / "Bilder für Zoë", "mein Bild – ½.bmp",
                             Truncated(Bmp24(PatternPicture(40, 40)), 200));
         },
         kAllLoads, ""},
        {"damaged file whose name holds a newline and an escape", [](const fs::path& folder) {
             // The message has to name the file and still be a single line, so the name cannot go
             // into it as it is; expectRefused compares with what FileNameText makes of it.
             return fileWith(folder, "two\nlines\x1b[2J.bmp", Truncated(Bmp24(PatternPicture(40, 40)), 200));
         },
         kAllLoads, ""},
    };
    // Five more inputs, three sequential and two progressive, with cuts from early to late in the
    // file.
    for (int percent : {10, 50, 90}) inputs.push_back(arithmeticCut(JpegKind::Arithmetic, percent));
    for (int percent : {10, 50}) inputs.push_back(arithmeticCut(JpegKind::ArithmeticProgressive, percent));
    return inputs;
}

// A Workspace with something in every part that a load could touch, and
// with no source loaded yet (a refused "Open Bitmap" must not mark one).
class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The permission cases drop this thread's file rights for the command
        // alone; the reader modules are loaded first, as any earlier open in
        // the same run would have loaded them (the build tree may be out of
        // the test user's reach).
        ASSERT_TRUE(QtImageModuleReady().ok);
        ASSERT_TRUE(VideoModuleReady().ok);
        app.showFirstDisplay();
        // i * 31 alone repeats every 256 samples, so data moved by a multiple of 256 would look
        // unchanged. The term i / 4096 makes each stretch of 4096 differ from the next: sample 0
        // is 0 and sample 4096 is 1.
        for (std::size_t i = 0; i < ws.FrameStore.size(); ++i) ws.FrameStore[i] = Sample((i * 31 + i / 4096) & 255);
        WriteAll(folder / "cb8.bmp", Bmp24(PatternPicture(128, 128, 4)));
        WriteAll(folder / "cb16.bmp", Bmp24(PatternPicture(512, 128, 5)));
        ASSERT_TRUE(OpenCodebook8x8(app, folder / "cb8.bmp").ok);
        ASSERT_TRUE(OpenCodebook16x16(app, folder / "cb16.bmp").ok);
        // The codebooks stay in the Workspace; their files go, so that they do not turn up among
        // the inputs.
        fs::remove(folder / "cb8.bmp");
        fs::remove(folder / "cb16.bmp");
        SetSourceImageFrame(app, 3);
        SetAmountOfFrames(app, 4);
        ws.selectionOf(BlockKind::Char8x8).SelectedCodeword = 17;
        // Loading codebooks must not have marked a source, otherwise a refused load that wrongly
        // sets this flag to 1 would change nothing that the snapshot can show.
        ASSERT_EQ(ws.settings.SourceLoaded, 0);
    }

    // Runs one command on one input and checks every promise of a refusal.
    // With `asTestUser` only the command runs with the test user's rights;
    // the checks around it keep the test's own, so that they see everything.
    void expectRefused(Command command, const HostileInput& input, const fs::path& path, bool asTestUser = false) {
        SCOPED_TRACE(std::string(kCommandNames[command]) + " on " + input.name);
        std::error_code ec;  // the file may be out of reach for the test too
        // symlink_status looks at the link itself, so a link that loops still counts as existing,
        // and the error code keeps an unreachable path from throwing.
        const bool existed = fs::exists(fs::symlink_status(path, ec));
        const bool regular = fs::is_regular_file(fs::symlink_status(path, ec));
        // Only regular files are read: reading a named pipe would wait for a writer, and /dev/zero
        // has no end.
        const Bytes bytesBefore = regular ? ReadFileBytes(path) : Bytes{};
        const auto listingBefore = FolderListing(folder.path());
        const auto cwdBefore = FolderListing(fs::current_path());
        // Taken right before the command, so whatever an earlier command did is part of the
        // starting state and is not blamed on this one.
        const WorkspaceSnapshot before(ws);

        const Status s = [&] {
            // Empty unless asTestUser is set. When it is, the object lives until the lambda
            // returns, so the status is already made when the test's own rights come back.
            std::optional<OrdinaryFileAccess> ordinary;
            if (asTestUser) ordinary.emplace();
            return runCommand(command, app, path);
        }();

        EXPECT_FALSE(s.ok) << "accepted; message: " << s.message;
        const std::string name = FileNameText(path);  // the name as messages show it
        EXPECT_NE(s.message.find(name), std::string::npos) << "message does not name the file: " << s.message;
        EXPECT_EQ(s.message.find('\n'), std::string::npos) << "message of more than one line: " << s.message;
        // The reason is what follows the name and ": ". In "a.bmp: is truncated" the name is 5
        // long, so the reason starts 5 + 2 = 7 after the place where the name was found.
        const std::size_t reasonAt = s.message.find(name + ": ");
        // Has to stop here: with no position found, the substr below would wrap round and cut the
        // message at an unrelated place.
        ASSERT_NE(reasonAt, std::string::npos) << s.message;
        const std::string reason = s.message.substr(reasonAt + name.size() + 2);
        EXPECT_GE(reason.size(), 5u) << "no reason given: " << s.message;
        std::string lower = reason;
        // The parameter is unsigned char because tolower is undefined for negative values, which
        // the bytes of non-ASCII names can be where char is signed.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // An empty expected reason is found in any string, so such rows rely on the length check
        // above.
        EXPECT_NE(lower.find(input.reason), std::string::npos) << "reason lacks \"" << input.reason << "\": " << reason;
        EXPECT_EQ(before.differencesFrom(ws), "") << "the Workspace changed";
        EXPECT_EQ(fs::exists(fs::symlink_status(path, ec)), existed);
        if (regular) { EXPECT_EQ(ReadFileBytes(path), bytesBefore) << "the input file changed"; }
        EXPECT_EQ(FolderListing(folder.path()), listingBefore) << "a file was created or removed beside the input";
        // Looks at the working folder too, where a temporary file with a relative name would end
        // up.
        EXPECT_EQ(FolderListing(fs::current_path()), cwdBefore) << "a file was left in the working folder";
    }

    TempFolder folder{TempFolder::Access::EveryUser};
    Workspace ws;
    NullDisplay display;
    // app is built from ws and display, so it must stay declared after both; members are built in
    // this order and destroyed in reverse.
    Application app{ws, display};
};

TEST_F(HostileInputTest, EveryHostileInputIsRefusedAndChangesNothing) {
    for (const HostileInput& input : hostileInputs()) {
        for (Command c : input.commands) {
            // Made afresh for each command, not just for each input, so that make can create its
            // links and folders again without meeting the old ones.
            fs::remove_all(folder.path() / "input");
            fs::create_directory(folder.path() / "input");
            const fs::path path = input.make(folder.path() / "input");
            expectRefused(c, input, path);
        }
    }
}

// The refusals for want of rights are checked as the test user ("nobody" when
// the tests run as root), in a folder that this user can otherwise reach.
TEST_F(HostileInputTest, FileWithoutReadPermissionIsRefused) {
    // Drops the rights in a temporary object, asks whether that worked, and has them back before
    // the loop starts.
    if (!OrdinaryFileAccess().effective()) GTEST_SKIP() << "running as root and file access rights could not be dropped";
    // Shows that the user could reach the folder, so the refusal comes from the file's own mode.
    ASSERT_EQ(WhyTestUserCannotReach(folder.path()), "");
    const fs::path path = fileWith(folder.path(), "locked.bmp", Bmp24(PatternPicture(16, 16)));
    fs::permissions(path, fs::perms::none);
    // No make function: the file is prepared once above and serves all four commands.
    const HostileInput input{"file without read permission", nullptr, kAllLoads, "permission"};
    for (Command c : kAllLoads) expectRefused(c, input, path, true);
}

TEST_F(HostileInputTest, FolderWithoutSearchPermissionIsRefused) {
    if (!OrdinaryFileAccess().effective()) GTEST_SKIP() << "running as root and file access rights could not be dropped";
    fs::create_directory(folder / "closed");
    // Checked while the folder is still open; after the next steps the user is meant to fail.
    ASSERT_EQ(WhyTestUserCannotReach(folder / "closed"), "");
    const fs::path path = fileWith(folder / "closed", "inside.bmp", Bmp24(PatternPicture(16, 16)));
    // The file keeps its ordinary mode. Only the folder bars the way, so the command fails on the
    // path before it gets to the file.
    fs::permissions(folder / "closed", fs::perms::none);
    const HostileInput input{"file in a folder without access", nullptr, kAllLoads, "permission"};
    for (Command c : kAllLoads) expectRefused(c, input, path, true);
}

// A named pipe chosen in the dialog: refused at once, never waited on. Should
// a command open it and wait for a writer, a watchdog plays the writer after
// a while so that the test ends and reports the wait.
TEST_F(HostileInputTest, NamedPipeIsRefusedWithoutWaiting) {
    const fs::path pipe = folder / "pipe.avi";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const HostileInput input{"named pipe", nullptr, kAllLoads, "regular"};
    for (Command c : kAllLoads) {
        // Fresh for each command and shared by two threads, hence atomic.
        std::atomic<bool> done{false}, waited{false};
        std::thread watchdog([&] {
            // Up to 100 naps of 100 ms, about 10 seconds, ended within one nap once the command is
            // back.
            for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (done) return;
            waited = true;
            // Without waiting, the open succeeds only if a reader holds the pipe and fails at once
            // otherwise, so the watchdog cannot get stuck itself. Opening frees a reader that
            // waits for a writer, and closing then gives it the end of the file.
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        expectRefused(c, input, pipe);
        // Also reached when a check in expectRefused fails, since an ASSERT there leaves only that
        // function. Both steps are needed: destroying a thread that was not joined would end the
        // whole program.
        done = true;
        watchdog.join();
        EXPECT_FALSE(waited) << kCommandNames[c] << " waited for a writer on a named pipe";
    }
}

// A device: refused, not read without end.
TEST_F(HostileInputTest, DeviceIsRefused) {
    // "regular" is the word the reason must hold: the refusal has to rest on the kind of file,
    // before any of its endless zeros are read.
    const HostileInput input{"device", nullptr, kAllLoads, "regular"};
    for (Command c : kAllLoads) expectRefused(c, input, "/dev/zero");
}

// The other side of the table: the same kinds of files, whole, load, also
// from a path with spaces and non-ASCII characters.
TEST_F(HostileInputTest, WholeFilesAtUnusualPathsLoad) {
    const fs::path dir = folder / "Bilder für Zoë";
    fs::create_directory(dir);
    struct Good {
        std::string name;
        Bytes bytes;
        CommandSet commands;
    };
    const std::vector<Good> goods{
        {"mein Bild – ½.bmp", Bmp24(PatternPicture(64, 40, 2)), kPictureLoads},
        {"ein Foto (1).jpg", goodJpeg(), kPictureLoads},
        {"grün.png", Png(PatternPicture(20, 20, 1)), kPictureLoads},
        {"Film ☺.avi", goodAvi(), {kOpenVideo}},
    };
    for (const Good& g : goods) {
        const fs::path path = fileWith(dir, g.name, g.bytes);
        // All loads go into the same Workspace one after another, so each also has to work on top
        // of what the last one left.
        for (Command c : g.commands) {
            SCOPED_TRACE(std::string(kCommandNames[c]) + " on " + g.name);
            const Status s = runCommand(c, app, path);
            EXPECT_TRUE(s.ok) << s.message;
            EXPECT_EQ(ReadFileBytes(path), g.bytes);
        }
    }
    // The counterpart of the check in SetUp: the flag that refusals must leave at 0 does become 1
    // after real loads.
    EXPECT_EQ(ws.settings.SourceLoaded, 1);
}

// The checks against damaged files stop short of whole ones: run-length data
// with jumps, lines ended early and the last line ended by the end code; a
// GIF frame partly on its screen; many scans, but not too many; arithmetic
// coding, whole, also with a lower half that costs almost no data; a 16-bit PNG
// larger than Qt's own allocation limit but within the reader's.
TEST_F(HostileInputTest, WholeFilesNearTheChecksLoad) {
    Bytes partlyOnScreen = Gif(24, 16);
    // 13 header bytes, 4 colours of 3 bytes and the descriptor's separator byte lead to the left
    // edge at offset 26.
    test::Put16(partlyOnScreen, 13 + 3 * 4 + 1, 20);  // the frame's left edge, 4 columns from the right
    struct Edge {
        std::string name;
        Bytes bytes;
    };
    // The first case, 8 x 4, in steps: a full line; two pixels, then a jump 3 right and 1 down to
    // column 5 of the third line, where three more fill it; a literal of three with a padding byte
    // and a run of five for the last line; then 0 1 with no 0 0 before it.
    const std::vector<Edge> edges{
        {"RLE8 with a jump, a short line and no end of line before the end code",
         rle8({8, 1, 0, 0, 2, 9, 0, 2, 3, 1, 3, 9, 0, 0, 0, 3, 1, 2, 3, 0, 5, 7, 0, 1})},
        {"RLE4 ending each line, the last one too", BmpRunLength(4, 8, 2, {8, 0x12, 0, 0, 8, 0x34, 0, 0, 0, 1})},
        {"RLE4 with a literal of odd length", BmpRunLength(4, 7, 1, {0, 7, 0x12, 0x34, 0x56, 0x70, 0, 0, 0, 1})},
        {"8-bit BMP with a palette of 16 colours", [] {
             // The run uses index 15, the last one that a palette of 16 colours allows.
             Bytes b = BmpRunLength(8, 8, 1, {8, 15, 0, 1});
             test::Put32(b, 46, 16);  // colours used: the palette holds more, which is fine
             return b;
         }()},
        {"GIF frame partly on its screen", partlyOnScreen},
        {"progressive JPEG of 253 scans", JpegOfManyScans()},
        {"arithmetic-coded JPEG", Jpeg(PatternPicture(320, 128, 1), JpegKind::Arithmetic)},
        {"progressive arithmetic-coded JPEG", Jpeg(PatternPicture(320, 128, 1), JpegKind::ArithmeticProgressive)},
        {"arithmetic-coded JPEG with a black lower half", Jpeg([] {
             Picture p = PatternPicture(320, 128, 1);
             // Rows 64 to 127 become one flat colour that codes to almost nothing. The decoder
             // then gets half the picture from very few bytes, much as it does past a cut, and
             // must not be taken for truncated.
             for (int y = 64; y < 128; ++y)
                 for (int x = 0; x < 320; ++x) p.setPixel(x, y, rgbColour(0, 0, 0));
             return p;
         }(), JpegKind::Arithmetic)},
        {"progressive arithmetic-coded JPEG with a black lower half", Jpeg([] {
             Picture p = PatternPicture(320, 128, 1);
             // The same black half in progressive form, where it is spread over several scans.
             for (int y = 64; y < 128; ++y)
                 for (int x = 0; x < 320; ++x) p.setPixel(x, y, rgbColour(0, 0, 0));
             return p;
         }(), JpegKind::ArithmeticProgressive)},
        {"16-bit PNG of 4200 x 4000", Png16(4200, 4000)},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        // Each case overwrites the same file. Its ending .bin fits none of the formats, so the
        // reader has to recognise them by their content.
        WriteAll(folder / "edge.bin", e.bytes);
        const Status s = OpenBitmap(app, folder / "edge.bin");
        EXPECT_TRUE(s.ok) << s.message;
    }
}

}  // namespace
}  // namespace vz::hardening
